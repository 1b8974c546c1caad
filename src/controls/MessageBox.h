#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace controls {

/// Every message of the program goes through these two, titled "メッセージ".
void msgOk(QWidget* parent, const QString& text);
/// True for Yes.
bool msgYesNo(QWidget* parent, const QString& text);

/// Test hook: while installed, no box is shown; each text is recorded and msgYesNo takes the next
/// queued answer (No when none is queued).
class MessageBoxHook {
  public:
    MessageBoxHook();
    ~MessageBoxHook();
    MessageBoxHook(const MessageBoxHook&) = delete;
    MessageBoxHook& operator=(const MessageBoxHook&) = delete;

    void queueAnswer(bool yes);
    /// The texts shown so far, in order.
    const QStringList& shown() const { return shown_; }
    void clear() { shown_.clear(); }

  private:
    friend void msgOk(QWidget*, const QString&);
    friend bool msgYesNo(QWidget*, const QString&);
    QStringList shown_;
    QList<bool> answers_;
};

}  // namespace controls
