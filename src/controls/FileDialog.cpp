/*
 * Asks the user for a file name through Qt's dialogs, or takes it from an installed
 * FileDialogHook. Both kinds of dialog try takeHookedName first and reach Qt only when it reports
 * no hook. The active hook is one unlocked global pointer.
 */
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
    // A newer hook may have replaced this one; its registration must survive.
    if (activeHook == this) activeHook = nullptr;
}

// An empty name alone is ambiguous, so hooked tells a simulated cancel from having no hook.
QString takeHookedName(const QString& filter, bool* hooked, int* chosen) {
    *hooked = activeHook != nullptr;
    if (chosen) *chosen = 0;
    if (!activeHook) return {};
    activeHook->filters_.append(filter);
    if (activeHook->names_.isEmpty()) return {};
    const auto [name, filterIndex] = activeHook->names_.takeFirst();
    if (chosen) *chosen = filterIndex;
    return name;
}

QString openFileName(QWidget* parent, const QString& filter) {
    bool hooked = false;
    QString name = takeHookedName(filter, &hooked, nullptr);
    return hooked ? name : QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString saveFileName(QWidget* parent, const QString& filter) {
    int chosen = 0;
    return saveFileName(parent, QStringList{filter}, &chosen);
}

// chosen must not be null here, since it is written after a real dialog.
QString saveFileName(QWidget* parent, const QStringList& filters, int* chosen) {
    const QString filter = filters.join(QStringLiteral(";;"));
    bool hooked = false;
    QString name = takeHookedName(filter, &hooked, chosen);
    if (hooked) return name;
    // The program itself decides about the extension and replaces an existing file without asking.
    QString selected = filters.value(0);
    // Qt updates selected to the user's filter; if that text is not in filters, indexOf gives -1,
    // which becomes 0.
    name = QFileDialog::getSaveFileName(parent, QString(), QString(), filter, &selected,
                                        QFileDialog::DontConfirmOverwrite);
    *chosen = std::max<int>(static_cast<int>(filters.indexOf(selected)), 0);
    return name;
}

}  // namespace controls
