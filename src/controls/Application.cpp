#include "controls/Application.h"

#include <QApplication>

#include "controls/Guard.h"
#include "controls/MessageBox.h"

namespace controls {

void reportFailure(const std::exception& e) {
    qWarning("pellund: an action failed: %s", e.what());
    // Decoded as store::errorText decodes every other failure's text (UTF-8); the controls sit
    // beside the store and see none of it.
    msgOk(QApplication::activeWindow(),
          QStringLiteral("データベースの処理に失敗しました。処理は完了していません。\n（%1）")
              .arg(QString::fromUtf8(e.what())),
          MessageIcon::Critical);
}

// The last net: handlers are wrapped with guarded(), so a failure should never get this far.
bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportFailure(e);
        return false;
    }
}

}  // namespace controls
