/*
 * Holds the main window's widgets as plain pointers, each null until the window is built.
 * MainWindow inherits the struct publicly, so nameControls and bindKeys use the members by their
 * bare names. The widget classes are only declared here, so a source file that calls into one must
 * include its header.
 */
#pragma once

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace controls {
class Grid;
class Tree;
}  // namespace controls

namespace app {

/// The controls of MainWindow, built from its table; the panels are handed the ones they work.
struct MainWindowControls {
    // The struct has no destructor and deletes none of these widgets. The pointers must be set
    // before bindKeys runs, since it calls searchBox without a null check.
    QLabel* folderCaption = nullptr;
    controls::Tree* folderTree = nullptr;
    QComboBox* filterBox = nullptr;
    QLabel* searchCaption = nullptr;
    QLineEdit* searchBox = nullptr;
    QPushButton* searchButton = nullptr;
    QPushButton* newButton = nullptr;
    QLabel* addressListCaption = nullptr;
    QLabel* countLabel = nullptr;
    controls::Grid* addressList = nullptr;
    QPushButton* addAllButton = nullptr;
    QPushButton* addMarkedButton = nullptr;
    QPushButton* removeMarkedButton = nullptr;
    QPushButton* removeAllButton = nullptr;
    QLabel* delimiterCaption = nullptr;
    QComboBox* delimiterBox = nullptr;
    QLabel* addressOnlyCaption = nullptr;
    QCheckBox* addressOnlyBox = nullptr;
    QLabel* selectionCaption = nullptr;
    controls::Grid* selectionList = nullptr;
    QPushButton* importExportButton = nullptr;
    QPushButton* settingsButton = nullptr;
    QPushButton* mailButton = nullptr;
    QPushButton* copyButton = nullptr;
};

}  // namespace app
