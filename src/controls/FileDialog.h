#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace controls {

/// The file-open and file-save dialogs. filter is Qt's form, e.g. "ＣＳＶファイル(*.csv)".
/// Both return the empty text when the user cancels.
QString openFileName(QWidget* parent, const QString& filter);
QString saveFileName(QWidget* parent, const QString& filter);

/// Test hook: while installed, no dialog is shown; each call takes the next queued file name
/// (empty, that is cancel, when none is queued) and records the filter it was given.
class FileDialogHook {
  public:
    FileDialogHook();
    ~FileDialogHook();
    FileDialogHook(const FileDialogHook&) = delete;
    FileDialogHook& operator=(const FileDialogHook&) = delete;

    void queueFileName(const QString& path) { names_.append(path); }
    const QStringList& filters() const { return filters_; }

  private:
    friend QString takeHookedName(const QString& filter, bool* hooked);
    QStringList names_;
    QStringList filters_;
};

}  // namespace controls
