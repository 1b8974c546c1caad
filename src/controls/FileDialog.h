#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class QWidget;

namespace controls {

/// The file-open and file-save dialogs. filter is Qt's form, e.g. "ＣＳＶファイル(*.csv)".
/// Both return the empty text when the user cancels.
QString openFileName(QWidget* parent, const QString& filter);
QString saveFileName(QWidget* parent, const QString& filter);
/// The save dialog with a choice of filters; *chosen is set to the index of the one the user had
/// selected (0 when cancelled).
QString saveFileName(QWidget* parent, const QStringList& filters, int* chosen);

/// Test hook: while installed, no dialog is shown; each call takes the next queued file name
/// (empty, that is cancel, when none is queued) with the filter picked for it, and records the
/// filter it was given (several joined by ";;", as Qt writes them).
class FileDialogHook {
  public:
    FileDialogHook();
    ~FileDialogHook();
    FileDialogHook(const FileDialogHook&) = delete;
    FileDialogHook& operator=(const FileDialogHook&) = delete;

    void queueFileName(const QString& path, int chosenFilter = 0) { names_.append({path, chosenFilter}); }
    const QStringList& filters() const { return filters_; }

  private:
    friend QString takeHookedName(const QString& filter, bool* hooked, int* chosen);
    QList<std::pair<QString, int>> names_;
    QStringList filters_;
};

}  // namespace controls
