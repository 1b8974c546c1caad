/*
 * Lets callers work with a one-column tree through string keys instead of item pointers. The hash
 * finds an item from its key, and the key stored in each item leads back, so every change to the
 * tree's nodes has to keep both in step. An unknown key gives an empty answer or no action, except
 * in addNode and setText, which throw. Mouse, keyboard and drag events go out as signals with
 * plain numbers. A drop is only reported, so moving a node is left to whoever handles the signal.
 */
#include "controls/Tree.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <stdexcept>

namespace controls {
namespace {

constexpr int kKeyRole = Qt::UserRole + 1;
const QString kDragMime = QStringLiteral("application/x-pellund-tree-node");

// The values add up: left and right held together give 1 + 2 = 3, and no button gives 0.
int buttonsOf(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

int shiftOf(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// The one node picture: a folder, 16 x 14 pixels.
QIcon folderImage(const QStyle* style) {
    // Painting into a transparent pixmap of fixed size gives the same picture size whatever sizes
    // the style's own icon comes in.
    QPixmap pm(16, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    style->standardIcon(QStyle::SP_DirIcon).paint(&p, QRect(0, 0, 16, 14));
    return QIcon(pm);
}

}  // namespace

Tree::Tree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);  // lines also join the top-level nodes
    setIconSize(QSize(16, 14));
    setDragDropMode(QAbstractItemView::NoDragDrop);
    // Has to follow setDragDropMode, which switches drop acceptance off for NoDragDrop. The drags
    // that drag() starts end on this same widget and need it on.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    image_ = folderImage(style());
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Q_EMIT nodeClick(keyOf(item)); });
}

QString Tree::keyOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kKeyRole).toString() : QString();
}

// For callers to whom a missing node is an error; the plain lookups use items_.value and test for
// null instead.
QTreeWidgetItem* Tree::requireItem(const QString& key) const {
    QTreeWidgetItem* item = items_.value(key);
    if (!item) throw std::invalid_argument("no node with key " + key.toStdString());
    return item;
}

void Tree::addNode(const QString& relativeKey, const QString& key, const QString& text) {
    // Both checks run before the item is created, so a throw leaves the tree and the hash
    // unchanged. Refusing the empty key keeps it free to mean "no node".
    if (key.isEmpty() || items_.contains(key)) throw std::invalid_argument("key is not unique: " + key.toStdString());
    QTreeWidgetItem* parent = relativeKey.isEmpty() ? nullptr : requireItem(relativeKey);
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, kKeyRole, key);
    item->setIcon(0, image_);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    // The hash only points at the item; the tree owns it and deletes it.
    items_.insert(key, item);
}

// Has to run while the items still exist, since the keys are read from them. A highlighted key is
// dropped too, or a later node with the same key would pass for the highlighted one.
void Tree::forgetSubtree(QTreeWidgetItem* item) {
    items_.remove(keyOf(item));
    if (dropHighlight_ == keyOf(item)) dropHighlight_.clear();
    for (int i = 0; i < item->childCount(); ++i) forgetSubtree(item->child(i));
}

void Tree::remove(const QString& key) {
    QTreeWidgetItem* item = items_.value(key);
    if (!item) return;
    forgetSubtree(item);
    delete item;  // detaches from its parent and deletes its children
}

void Tree::clearNodes() {
    // Emptied before the base class deletes the items, so no lookup can return a pointer to a
    // deleted one.
    items_.clear();
    dropHighlight_.clear();
    QTreeWidget::clear();
}

QString Tree::text(const QString& key) const {
    QTreeWidgetItem* item = items_.value(key);
    return item ? item->text(0) : QString();
}

void Tree::setText(const QString& key, const QString& text) {
    requireItem(key)->setText(0, text);
}

QString Tree::parentKey(const QString& key) const {
    QTreeWidgetItem* item = items_.value(key);
    // A top-level item has a null parent, which keyOf turns into the empty key.
    return item ? keyOf(item->parent()) : QString();
}

QString Tree::childKey(const QString& key) const {
    QTreeWidgetItem* item = items_.value(key);
    return item && item->childCount() > 0 ? keyOf(item->child(0)) : QString();
}

QString Tree::nextKey(const QString& key) const {
    QTreeWidgetItem* item = items_.value(key);
    if (!item) return {};
    // Top-level items have no parent item, so their position comes from the widget instead. In
    // either case the last node gives the empty key: at index 2 of 3, 3 < 3 fails.
    if (QTreeWidgetItem* p = item->parent()) {
        const int i = p->indexOfChild(item);
        return i + 1 < p->childCount() ? keyOf(p->child(i + 1)) : QString();
    }
    const int i = indexOfTopLevelItem(item);
    return i + 1 < topLevelItemCount() ? keyOf(topLevelItem(i + 1)) : QString();
}

// Gives the node's own key when it is already the last of its level.
QString Tree::lastSiblingKey(const QString& key) const {
    QTreeWidgetItem* item = items_.value(key);
    if (!item) return {};
    if (QTreeWidgetItem* p = item->parent()) return keyOf(p->child(p->childCount() - 1));
    return keyOf(topLevelItem(topLevelItemCount() - 1));
}

int Tree::children(const QString& key) const {
    QTreeWidgetItem* item = items_.value(key);
    return item ? item->childCount() : 0;
}

QStringList Tree::topLevelKeys() const {
    QStringList keys;
    for (int i = 0; i < topLevelItemCount(); ++i) keys.append(keyOf(topLevelItem(i)));
    return keys;
}

// An unknown key leaves the selection as it is. nodeClick is not emitted from here, so a caller
// that wants the effect of a click must bring it about itself.
void Tree::setSelectedKey(const QString& key) {
    QTreeWidgetItem* item = items_.value(key);
    if (!item) return;
    setCurrentItem(item);
    item->setSelected(true);
}

QString Tree::selectedKey() const {
    const QList<QTreeWidgetItem*> sel = selectedItems();
    // With nothing selected the current item answers, and with no current item either the result
    // is the empty key.
    return sel.isEmpty() ? keyOf(currentItem()) : keyOf(sel.first());
}

void Tree::ensureVisible(const QString& key) {
    QTreeWidgetItem* item = items_.value(key);
    if (!item) return;
    // Starts at the parent, so the node itself keeps its expanded or collapsed state.
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
    scrollToItem(item);
}

QString Tree::hitTest(const QPoint& viewportPos) const {
    return keyOf(itemAt(viewportPos));
}

void Tree::setDropHighlight(const QString& key) {
    // The old node is reset while its key is still known; an empty brush gives it back its default
    // background. A key not in the tree, the empty one included, just removes the highlight.
    if (QTreeWidgetItem* old = items_.value(dropHighlight_)) old->setBackground(0, QBrush());
    dropHighlight_ = items_.contains(key) ? key : QString();
    if (QTreeWidgetItem* now = items_.value(dropHighlight_)) now->setBackground(0, palette().highlight());
}

void Tree::drag() {
    // Emitted before exec, which returns only when the drag has ended. Listeners must note what is
    // being dragged now, because dragOver and dragDrop arrive while exec runs.
    Q_EMIT dragStarted();
    auto* data = new QMimeData;
    // The data is empty: the format name and the event's source are what the drag handlers test,
    // and the dragged node's key is not passed along.
    data->setData(kDragMime, QByteArray());
    auto* d = new QDrag(this);
    d->setMimeData(data);
    d->exec(Qt::MoveAction);
}

void Tree::mousePressEvent(QMouseEvent* event) {
    // The base class goes first, so listeners to mouseDown already see the current item and
    // selection that the press produced.
    QTreeWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    Q_EMIT mouseDown(buttonsOf(event->button()), shiftOf(event->modifiers()), p.x(), p.y());
}

void Tree::mouseMoveEvent(QMouseEvent* event) {
    // The base class would start its own selection drag; moves only report here.
    const QPoint p = event->position().toPoint();
    // A move event names no single button, so the set of buttons held down is reported, 0 when
    // there are none.
    Q_EMIT mouseMove(buttonsOf(event->buttons()), shiftOf(event->modifiers()), p.x(), p.y());
}

void Tree::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    Q_EMIT dblClick();
}

void Tree::dragEnterEvent(QDragEnterEvent* event) {
    // The format alone is not enough: another tree of this class uses the same one, so the source
    // must be this very widget.
    if (event->mimeData()->hasFormat(kDragMime) && event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void Tree::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasFormat(kDragMime) || event->source() != this) return event->ignore();
    const QPoint p = event->position().toPoint();
    Q_EMIT dragOver(p.x(), p.y(), 2);  // 2: over the tree
    event->acceptProposedAction();
}

void Tree::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasFormat(kDragMime) || event->source() != this) return event->ignore();
    const QPoint p = event->position().toPoint();
    event->acceptProposedAction();
    // The base class is not called, so no item moves here. The point is in viewport pixels and can
    // go straight to hitTest to find the target node.
    Q_EMIT dragDrop(p.x(), p.y());
}

// Moving to a node with the arrow keys (or Home, End, Page Up and Down) does what a click on it
// does, so the keyboard reaches every folder's addresses.
void Tree::keyPressEvent(QKeyEvent* event) {
    // Comparing the current item before and after keeps keys that move nowhere silent, such as Up
    // on the first node.
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    QTreeWidgetItem* after = currentItem();
    if (after && after != before) Q_EMIT nodeClick(keyOf(after));
}

}  // namespace controls
