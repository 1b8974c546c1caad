/*
 * Turns the rows of a window's layout table into Qt controls and places windows by twips. For each
 * row, makeWidget picks the widget class from the kind, then buildControl gives the result its
 * objectName, geometry and font. The form is the Qt parent of what is built and so deletes it;
 * callers keep plain pointers. Geometry and positions pass through the twips helpers, so callers
 * deal only in twips.
 */
#include "controls/Layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

#include "controls/Fonts.h"
#include "controls/Grid.h"
#include "controls/Tree.h"
#include "controls/Twips.h"

namespace controls {
namespace {

// A box holds every character the data file can hold: QLineEdit's own limit of 32,767 would cut a
// longer value (pasted, or loaded from the file) without a word, and the save would store the cut.
void holdAnyLength(QLineEdit* box) {
    box->setMaxLength(std::numeric_limits<int>::max());
}

QWidget* makeWidget(QWidget* form, const ControlSpec& s) {
    const QString caption = QString::fromUtf8(s.caption);
    switch (s.kind) {
        case Kind::Label: {
            auto* l = new QLabel(caption, form);
            // setAlignment replaces the vertical flag too, so AlignVCenter is added back to the
            // row's own choice; a row without one keeps QLabel's default.
            if (s.align) l->setAlignment(s.align | Qt::AlignVCenter);
            return l;
        }
        case Kind::Button:
            return new QPushButton(caption, form);
        case Kind::TextBox:
        case Kind::PasswordBox: {
            auto* e = new QLineEdit(caption, form);
            if (s.kind == Kind::PasswordBox) e->setEchoMode(QLineEdit::Password);
            holdAnyLength(e);
            return e;
        }
        case Kind::EditCombo:
        case Kind::ListCombo: {
            auto* c = new QComboBox(form);
            c->setEditable(s.kind == Kind::EditCombo);
            // Only an editable combo has a line edit; lineEdit() is null for a ListCombo. NoInsert
            // keeps Return from adding the typed text to the list.
            if (c->isEditable()) {
                c->setInsertPolicy(QComboBox::NoInsert);
                holdAnyLength(c->lineEdit());
            }
            return c;
        }
        case Kind::CheckBox:
            return new QCheckBox(caption, form);
        case Kind::Grid:
            return new Grid(form);
        case Kind::Tree:
            return new Tree(form);
    }
    return nullptr;
}

}  // namespace

void setupWindow(QWidget* window, const char* name, const QString& caption, int width, int height) {
    window->setObjectName(QString::fromUtf8(name));
    window->setWindowTitle(caption);
    window->setFixedSize(twips(width), twips(height));
}

QWidget* buildControl(QWidget* form, const ControlSpec& s) {
    QWidget* w = makeWidget(form, s);
    w->setObjectName(QString::fromUtf8(s.name));
    w->setGeometry(twipsRect(s.left, s.top, s.width, s.height));
    // A row with the default font skips this, so the control goes on inheriting its font.
    // Otherwise only what the row names changes: {Window, 0, true} keeps family and size and turns
    // bold on.
    if (s.font.family != Family::Window || s.font.points > 0 || s.font.bold) {
        QFont f = w->font();
        if (s.font.family == Family::Gothic) f.setFamily(kGothic);
        if (s.font.family == Family::Mincho) f.setFamily(kMincho);
        if (s.font.points > 0) f.setPointSizeF(s.font.points);
        f.setBold(s.font.bold);
        w->setFont(f);
    }
    return w;
}

void failBuild(const char* name, const char* why) {
    // The two parts join into one sentence, such as "the control okButton of a window's table is
    // named by two rows"; qFatal then ends the program.
    qFatal("pellund: the control %s of a window's table %s", name, why);
}

void buildControls(QWidget* form, std::span<const ControlSpec> specs) {
    // Table order matters: Qt's default Tab order follows the order of creation.
    for (const ControlSpec& s : specs) buildControl(form, s);
}

double leftTwips(const QWidget* window) {
    // x() and y() include the window frame, as move() does, so a position read here fits
    // moveTwips.
    return pixelsToTwips(window->x());
}
double topTwips(const QWidget* window) {
    return pixelsToTwips(window->y());
}
void moveTwips(QWidget* window, double left, double top) {
    window->move(twips(left), twips(top));
}

}  // namespace controls
