/*
 * Gives controls the names a screen reader reads out, and makes a named combo box report that name
 * apart from its chosen text. Naming a control first installs a factory with Qt, which later
 * supplies the special interface for such boxes.
 */
#include "controls/Accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>

namespace controls {
namespace {

class NamedComboBox : public QAccessibleWidget {
  public:
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}
    QString text(QAccessible::Text t) const override {
        const auto* box = static_cast<const QComboBox*>(widget());
        switch (t) {
            case QAccessible::Name:
                return box->accessibleName();
            case QAccessible::Value:
                return box->currentText();
            default:
                return QAccessibleWidget::text(t);
        }
    }
};

// Returning null leaves the object to Qt's other factories, so a combo box without a name keeps
// Qt's own interface.
QAccessibleInterface* namedComboBoxes(const QString& className, QObject* object) {
    auto* box = qobject_cast<QComboBox*>(object);
    if (className != QLatin1String("QComboBox") || !box || box->accessibleName().isEmpty()) return nullptr;
    return new NamedComboBox(box);
}

}  // namespace

void nameControl(QWidget* control, const QString& name, const QString& description) {
    // The static's initialiser runs once, at the first call; the comma expression only gives it a
    // value.
    static const bool installed = (QAccessible::installFactory(namedComboBoxes), true);
    Q_UNUSED(installed);
    control->setAccessibleName(name);
    // An empty description leaves one set earlier in place.
    if (!description.isEmpty()) control->setAccessibleDescription(description);
}

void captionBox(QLabel* caption, QWidget* box, const QString& description) {
    caption->setBuddy(box);
    QString name = caption->text();
    // The mnemonic mark would otherwise be part of the name: "&Name" becomes "Name".
    name.remove(u'&');
    nameControl(box, name, description);
}

}  // namespace controls
