#include "controls/Application.h"

#include <exception>

#include "controls/MessageBox.h"

namespace controls {

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        msgOk(activeWindow(), QStringLiteral("データベースの処理に失敗しました。処理は完了していません。\n（%1）")
                                  .arg(QString::fromLocal8Bit(e.what())));
        return false;
    }
}

}  // namespace controls
