#pragma once

#include <QObject>
#include <QPointer>
#include <array>
#include <cstdint>

#include "editor/DetailRecord.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace controls {
class ChildWindow;
}
namespace store {
class Database;
}

namespace editor {

class RosterLinkWindow;

/// The editor's detail section: the nine boxes Text2(0..8), the link labels Label5(0) (linked
/// roster row) and Label5(1) (referencing roster row), Label5(2) (the address just saved) and
/// the button "詳細情報". It takes its controls from the editor by name.
class DetailPanel : public QObject {
    Q_OBJECT
  public:
    DetailPanel(controls::ChildWindow* addressEditor, store::Database& db);

    /// The detail load: fills the boxes and the link labels from the address's roster row.
    void load(std::int64_t addressId, const QString& rosterLink);
    /// The detail save for the address in Label5(2), after it was saved.
    void save();
    /// Closes the link window when the editor goes, so it never outlives these boxes.
    void closeLinkWindow();

    DetailFields fields() const;
    void setFields(const DetailFields& fields);
    DetailLink link() const;
    void setLink(const DetailLink& link);

    std::array<QLineEdit*, kDetailCount> Text2{};
    std::array<QLabel*, 3> Label5{};
    QPushButton* Command9 = nullptr;

  private:
    void command9Click();

    controls::ChildWindow* form_;
    store::Database& db_;
    QPointer<RosterLinkWindow> linkWindow_;
};

}  // namespace editor
