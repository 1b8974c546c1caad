#pragma once

// The import and export windows opened as the user opens them, on a data file of one address,
// with the dialog and progress hooks installed.

#include <gtest/gtest.h>

#include <QFile>
#include <QtTest/QTest>
#include <memory>

#include "controls/FileDialog.h"
#include "controls/MessageBox.h"
#include "controls/Progress.h"
#include "importexport/ImportExportWindow.h"
#include "importexport/ImportMappingWindow.h"
#include "support/Text.h"
#include "support/UiMainWindow.h"
#include "support/UiWindows.h"

namespace testing_support {

class CsvWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        {
            auto db = dir.createDb();
            insertAddress(*db, u("既存"), u("old@x.jp"), u("きそん"));
        }
        mainWindow = startMainWindow(dir);
    }

    // "Ｉ／Ｅ" in the main window; the window when it opened.
    importexport::ImportExportWindow* openImportExport() {
        QTest::mouseClick(mainWindow->importExportButton, Qt::LeftButton);
        importExport = openWindow<importexport::ImportExportWindow>("ImportExportWindow");
        return importExport;
    }

    QString writeFile(const char* name, const QByteArray& bytes) {
        const QString path = dir.file(u(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Picks path with the import button; the mapping window when it opened.
    importexport::ImportMappingWindow* openMappingWindow(const QString& path) {
        if (!openImportExport()) return nullptr;
        dialogs.queueFileName(path);
        QTest::mouseClick(importExport->importButton, Qt::LeftButton);
        return openWindow<importexport::ImportMappingWindow>("ImportMappingWindow");
    }

    TempDataDir dir;
    controls::MessageBoxHook messages;
    controls::FileDialogHook dialogs;
    controls::ProgressHook progress;
    std::unique_ptr<app::MainWindow> mainWindow;
    importexport::ImportExportWindow* importExport = nullptr;
};

}  // namespace testing_support
