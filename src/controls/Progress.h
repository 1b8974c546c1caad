#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace controls {

class ProgressWindow;

/// The progress of long work that a handler does itself: a window with the text, a bar and a
/// "キャンセル" button (Esc and the close box do the same) appears once the work has run for
/// half a second, and keeps every other window of the program from taking input meanwhile.
/// step() keeps the windows painted and the keyboard working, and says whether to go on.
class Progress {
  public:
    Progress(QWidget* parent, const QString& text, qint64 total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    /// done of total are done; false once the work is to stop.
    bool step(qint64 done);
    /// Stops the work from the program's side, as the button does (a window closing under it).
    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }

    /// Whether any long work is under way, and a way to stop all of it: a session that ends while
    /// work runs stops the work first, so that it is put back before the shut-down writes.
    static bool anyRunning();
    static void stopAll();

  private:
    void show();
    QWidget* parent_;
    QString text_;
    qint64 total_;
    bool stopped_ = false;
    QElapsedTimer started_;
    QElapsedTimer sinceEvents_;
    QPointer<ProgressWindow> window_;
};

/// Test hook: while installed no progress window appears. Every step is recorded; the work stops
/// at the step given to stopAtStep (counted from 1), and onStep's callback runs at every step.
class ProgressHook {
  public:
    ProgressHook();
    ~ProgressHook();
    ProgressHook(const ProgressHook&) = delete;
    ProgressHook& operator=(const ProgressHook&) = delete;

    void stopAtStep(int n) { stopAt_ = n; }
    void onStep(std::function<void(int step)> callback) { onStep_ = std::move(callback); }
    /// The texts of the progress shown so far, and the values of every step with their totals.
    const QStringList& texts() const { return texts_; }
    const QList<std::pair<qint64, qint64>>& steps() const { return steps_; }

  private:
    friend class Progress;
    QStringList texts_;
    QList<std::pair<qint64, qint64>> steps_;
    int stopAt_ = 0;
    std::function<void(int)> onStep_;
};

}  // namespace controls
