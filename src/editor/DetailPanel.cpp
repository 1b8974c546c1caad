#include "editor/DetailPanel.h"

#include <QLineEdit>
#include <QPushButton>

#include "controls/ChildWindow.h"
#include "controls/Guard.h"
#include "editor/AddressEditor.h"
#include "editor/RosterLinkWindow.h"

namespace editor {

DetailPanel::DetailPanel(AddressEditor& addressEditor, store::Database& db)
    : QObject(&addressEditor),
      editor_(&addressEditor),
      db_(db),
      boxes_{addressEditor.familyNameBox, addressEditor.givenNameBox,        addressEditor.mobileBox,
             addressEditor.noteBox,       addressEditor.postalCodeBox,       addressEditor.phoneBox,
             addressEditor.faxBox,        addressEditor.firstAddressLineBox, addressEditor.secondAddressLineBox} {
    connect(addressEditor.detailButton, &QPushButton::clicked, this,
            controls::guarded(this, &DetailPanel::openLinkWindow));
}

DetailFields DetailPanel::fields() const {
    DetailFields f;
    for (int i = 0; i < kDetailCount; ++i) f[static_cast<size_t>(i)] = boxes_[static_cast<size_t>(i)]->text();
    return f;
}

void DetailPanel::setFields(const DetailFields& f) {
    for (int i = 0; i < kDetailCount; ++i) boxes_[static_cast<size_t>(i)]->setText(f[static_cast<size_t>(i)]);
}

void DetailPanel::load(std::int64_t addressId, const QString& rosterLink) {
    const std::optional<LoadedDetail> d = loadDetail(db_, addressId, rosterLink);
    if (!d) return;
    setFields(d->fields);
    setLink(d->link);
    // A spouse's record shares the household's address and phones; they are edited on the
    // household's own record, so here they stay as loaded for the rest of this visit.
    if (d->householdLocked)
        for (int i = kFirstHouseholdBox; i < kDetailCount; ++i) boxes_[static_cast<size_t>(i)]->setEnabled(false);
}

void DetailPanel::showSaved() {
    setFields(withBlankMarkers(fields()));
}

void DetailPanel::openLinkWindow() {
    linkWindow_ = new RosterLinkWindow(editor_, db_, *this);
    linkWindow_->load();
    // Like every child window it opens where the main window stands.
    linkWindow_->open(controls::positionOf(editor_->opener() ? editor_->opener() : editor_));
}

void DetailPanel::closeLinkWindow() {
    if (linkWindow_) linkWindow_->close();
}

}  // namespace editor
