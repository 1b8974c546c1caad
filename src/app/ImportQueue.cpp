#include "app/ImportQueue.h"

#include <QEvent>
#include <QPushButton>
#include <QTimer>

#include "app/MainWindow.h"

namespace app {

ImportQueue::ImportQueue(MainWindow& window) : QObject(&window), window_(window) {
    window_.installEventFilter(this);
}

void ImportQueue::add(const QStringList& files) {
    pending_ += files;
    if (window_.isVisible()) {
        window_.raise();
        window_.activateWindow();
    }
    openNext();
}

// The window is shown or enabled again (the window it had open is closed): the next file may go.
bool ImportQueue::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && (event->type() == QEvent::Show || event->type() == QEvent::EnabledChange))
        QTimer::singleShot(0, this, &ImportQueue::openNext);
    return false;
}

void ImportQueue::openNext() {
    // The "Ｉ／Ｅ" button is disabled on a file opened read-only and during the shut-down; files
    // then wait, as they would for the user's click.
    if (pending_.isEmpty() || !window_.isVisible() || !window_.isEnabled() || !window_.importExportButton->isEnabled())
        return;
    window_.importFile(pending_.takeFirst());
}

}  // namespace app
