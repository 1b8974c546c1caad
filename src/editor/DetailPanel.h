#pragma once

#include <QObject>
#include <QPointer>
#include <array>
#include <cstdint>

#include "editor/DetailRecord.h"

class QLineEdit;

namespace controls {
class ChildWindow;
}
namespace store {
class Database;
}

namespace editor {

class AddressEditor;
class RosterLinkWindow;

/// The editor's detail section: the nine detail boxes, the roster row the address is tied to, and
/// the button "詳細情報". Its controls are the editor's members.
class DetailPanel : public QObject {
    Q_OBJECT
  public:
    DetailPanel(AddressEditor& addressEditor, store::Database& db);

    /// The detail load: fills the boxes and the link from the address's roster row.
    void load(std::int64_t addressId, const QString& rosterLink);
    /// After a register: the boxes show what was stored, a single space for an empty field of a
    /// filled record. The register itself writes the record (editor::registerAddress).
    void showSaved();
    /// Closes the link window when the editor goes, so it never outlives these boxes.
    void closeLinkWindow();

    DetailFields fields() const;
    void setFields(const DetailFields& fields);
    const DetailLink& link() const { return link_; }
    void setLink(const DetailLink& link) { link_ = link; }

    /// The nine boxes in box order (姓, 名, 携帯電話, 備考, 郵便番号, ＴＥＬ, ＦＡＸ, 住所１, 住所２).
    const std::array<QLineEdit*, kDetailCount>& boxes() const { return boxes_; }

  private:
    void openLinkWindow();

    controls::ChildWindow* editor_;
    store::Database& db_;
    std::array<QLineEdit*, kDetailCount> boxes_{};
    DetailLink link_;
    QPointer<RosterLinkWindow> linkWindow_;
};

}  // namespace editor
