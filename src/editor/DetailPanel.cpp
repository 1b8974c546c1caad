#include "editor/DetailPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/Guard.h"
#include "controls/ChildWindow.h"
#include "controls/Layout.h"
#include "editor/RosterLinkWindow.h"

namespace editor {

DetailPanel::DetailPanel(controls::ChildWindow* addressEditor, store::Database& db) : QObject(addressEditor), form_(addressEditor), db_(db) {
    for (int i = 0; i < kDetailCount; ++i)
        Text2[static_cast<size_t>(i)] = controls::child<QLineEdit>(addressEditor, QStringLiteral("Text2(%1)").arg(i));
    for (int i = 0; i < 3; ++i)
        Label5[static_cast<size_t>(i)] = controls::child<QLabel>(addressEditor, QStringLiteral("Label5(%1)").arg(i));
    Command9 = controls::child<QPushButton>(addressEditor, QStringLiteral("Command9"));
    connect(Command9, &QPushButton::clicked, this, controls::guarded(this, &DetailPanel::command9Click));
}

DetailFields DetailPanel::fields() const {
    DetailFields f;
    for (int i = 0; i < kDetailCount; ++i) f[static_cast<size_t>(i)] = Text2[static_cast<size_t>(i)]->text();
    return f;
}

void DetailPanel::setFields(const DetailFields& f) {
    for (int i = 0; i < kDetailCount; ++i) Text2[static_cast<size_t>(i)]->setText(f[static_cast<size_t>(i)]);
}

DetailLink DetailPanel::link() const {
    return {Label5[0]->text(), Label5[1]->text()};
}

void DetailPanel::setLink(const DetailLink& link) {
    Label5[0]->setText(link.linked);
    Label5[1]->setText(link.referencing);
}

void DetailPanel::load(std::int64_t addressId, const QString& rosterLink) {
    const std::optional<LoadedDetail> d = loadDetail(db_, addressId, rosterLink);
    if (!d) return;
    setFields(d->fields);
    setLink(d->link);
    // A spouse's record shares the household's address and phones; they are edited on the
    // household's own record, so here they stay as loaded for the rest of this visit.
    if (d->householdLocked)
        for (int i = kFirstHouseholdBox; i < kDetailCount; ++i) Text2[static_cast<size_t>(i)]->setEnabled(false);
}

void DetailPanel::save() {
    // The boxes show what is stored: a single space for an empty field of a filled record.
    const DetailFields stored = withBlankMarkers(fields());
    setFields(stored);
    saveDetail(db_, link(), Label5[2]->text(), stored);
}

void DetailPanel::command9Click() {
    linkWindow_ = new RosterLinkWindow(form_, db_, *this);
    linkWindow_->load();
    // Like every child window it opens where the main window stands.
    linkWindow_->open(controls::positionOf(form_->opener() ? form_->opener() : form_));
}

void DetailPanel::closeLinkWindow() {
    if (linkWindow_) linkWindow_->close();
}

}  // namespace editor
