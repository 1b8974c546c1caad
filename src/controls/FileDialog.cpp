#include "controls/FileDialog.h"

#include <QFileDialog>

namespace controls {
namespace {
FileDialogHook* activeHook = nullptr;
}  // namespace

FileDialogHook::FileDialogHook() {
    activeHook = this;
}
FileDialogHook::~FileDialogHook() {
    if (activeHook == this) activeHook = nullptr;
}

QString takeHookedName(const QString& filter, bool* hooked) {
    *hooked = activeHook != nullptr;
    if (!activeHook) return {};
    activeHook->filters_.append(filter);
    return activeHook->names_.isEmpty() ? QString() : activeHook->names_.takeFirst();
}

QString openFileName(QWidget* parent, const QString& filter) {
    bool hooked = false;
    QString name = takeHookedName(filter, &hooked);
    return hooked ? name : QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString saveFileName(QWidget* parent, const QString& filter) {
    bool hooked = false;
    QString name = takeHookedName(filter, &hooked);
    // The program itself decides about the extension and replaces an existing file without asking.
    return hooked ? name
                  : QFileDialog::getSaveFileName(parent, QString(), QString(), filter, nullptr,
                                                 QFileDialog::DontConfirmOverwrite);
}

}  // namespace controls
