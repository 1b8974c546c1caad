#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace controls {

/// The icon beside a message: information for a result, warning for something the user has to
/// put right or should know before going on, critical for work that failed.
enum class MessageIcon { Information, Warning, Critical, Question };

/// Every message of the program goes through these two, titled "メッセージ".
void msgOk(QWidget* parent, const QString& text, MessageIcon icon = MessageIcon::Information);
/// True for Yes. The box shows the question icon unless told otherwise.
bool msgYesNo(QWidget* parent, const QString& text, MessageIcon icon = MessageIcon::Question);

enum class Answer { Yes, No, Cancel };
/// はい, いいえ or キャンセル (also Escape and the close box), with the question icon.
Answer msgYesNoCancel(QWidget* parent, const QString& text);

/// Test hook: while installed, no box is shown; each text is recorded with its icon and msgYesNo
/// and msgYesNoCancel take the next queued answer (No when none is queued).
class MessageBoxHook {
  public:
    MessageBoxHook();
    ~MessageBoxHook();
    MessageBoxHook(const MessageBoxHook&) = delete;
    MessageBoxHook& operator=(const MessageBoxHook&) = delete;

    void queueAnswer(bool yes);
    void queueAnswer(Answer answer);
    /// The texts shown so far, in order.
    const QStringList& shown() const { return shown_; }
    /// The icon of each of them, in the same order.
    const QList<MessageIcon>& icons() const { return icons_; }
    void clear() {
        shown_.clear();
        icons_.clear();
    }

  private:
    friend void msgOk(QWidget*, const QString&, MessageIcon);
    friend bool msgYesNo(QWidget*, const QString&, MessageIcon);
    friend Answer msgYesNoCancel(QWidget*, const QString&);
    void record(const QString& text, MessageIcon icon);
    Answer nextAnswer();
    QStringList shown_;
    QList<MessageIcon> icons_;
    QList<Answer> answers_;
};

}  // namespace controls
