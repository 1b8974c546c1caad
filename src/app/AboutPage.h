#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace app {

/// The controls of AboutPage, built from its table.
struct AboutControls {
    QLabel* versionLabel = nullptr;
    QLabel* licenceLabel = nullptr;
    QLabel* dataLabel = nullptr;
    QPushButton* openFolderButton = nullptr;
    QLineEdit* dataPathBox = nullptr;
    QLabel* settingsLabel = nullptr;
    QLineEdit* settingsPathBox = nullptr;
};

/// "バージョン情報", the second page of the settings window: the version, the licence, where the
/// data and the settings live, and a button that opens the data folder in the file manager.
class AboutPage : public QWidget, public AboutControls {
    Q_OBJECT
  public:
    explicit AboutPage(const QString& dataDir, QWidget* parent = nullptr);

  private:
    void openDataFolder();

    QString dataDir_;
};

}  // namespace app
