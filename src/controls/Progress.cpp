#include "controls/Progress.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace controls {
namespace {

ProgressHook* activeHook = nullptr;
// Every Progress alive, for stopAll().
QList<Progress*> running;
// The window appears only for work that is long enough to wonder about.
constexpr qint64 kShowAfterMs = 500;
// Events are let through this often, so the windows repaint and a key is answered at once.
constexpr qint64 kEventsEveryMs = 30;
constexpr int kBarSteps = 1000;

}  // namespace

class ProgressWindow : public QDialog {
  public:
    ProgressWindow(QWidget* parent, const QString& text, bool* stopped) : QDialog(parent), stopped_(stopped) {
        setObjectName(QStringLiteral("ProgressWindow"));
        setWindowTitle(QStringLiteral("Pellund"));
        setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(text, this));
        bar = new QProgressBar(this);
        bar->setRange(0, kBarSteps);
        bar->setMinimumWidth(320);
        layout->addWidget(bar);
        auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        layout->addWidget(cancel, 0, Qt::AlignRight);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        cancel->setFocus();
    }
    // Esc, the close box and the button all come here.
    void reject() override { *stopped_ = true; }
    QProgressBar* bar;

  private:
    bool* stopped_;
};

Progress::Progress(QWidget* parent, const QString& text, qint64 total)
    : parent_(parent), text_(text), total_(std::max<qint64>(total, 1)) {
    started_.start();
    sinceEvents_.start();
    if (activeHook) activeHook->texts_.append(text);
    running.append(this);
}

Progress::~Progress() {
    running.removeOne(this);
    delete window_.data();
}

bool Progress::anyRunning() {
    return !running.isEmpty();
}

void Progress::stopAll() {
    for (Progress* p : running) p->stop();
}

bool Progress::step(qint64 done) {
    if (activeHook) {
        activeHook->steps_.append({done, total_});
        const int n = static_cast<int>(activeHook->steps_.size());
        if (activeHook->onStep_) activeHook->onStep_(n);
        if (activeHook->stopAt_ == n) stopped_ = true;
        return !stopped_;
    }
    if (stopped_ || sinceEvents_.elapsed() < kEventsEveryMs) return !stopped_;
    sinceEvents_.restart();
    if (!window_ && started_.elapsed() >= kShowAfterMs) show();
    if (window_) window_->bar->setValue(static_cast<int>(std::min(done, total_) * kBarSteps / total_));
    // Until the window is up (and blocks the other windows), clicks and keys wait: a second Ｏ　Ｋ
    // must not start the work again inside itself.
    QCoreApplication::processEvents(window_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !stopped_;
}

void Progress::show() {
    window_ = new ProgressWindow(parent_, text_, &stopped_);
    window_->show();
}

ProgressHook::ProgressHook() {
    activeHook = this;
}

ProgressHook::~ProgressHook() {
    if (activeHook == this) activeHook = nullptr;
}

}  // namespace controls
