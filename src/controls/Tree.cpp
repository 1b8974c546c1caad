#include "controls/Tree.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace controls {
namespace {

const QString kDragMime = QStringLiteral("application/x-pellund-tree-node");

// The values add up: left and right held together give 1 + 2 = 3, and no button gives 0.
int buttonsOf(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

int shiftOf(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// Qt's own styles draw a folder from a PNG inside Qt unless the icon theme has a folder of its own.
// Read by the style, that file makes Qt load every image plugin (libjpeg among them) to ask each
// whether it reads PNG before its built-in reader is used; read here as PNG, it loads none. The
// picture is the same: the style keeps the larger sizes too, but a 16 x 14 paint takes the 16.
QIcon styleFolder(const QStyle* style) {
    const QString name = style->name();
    if ((name == u"fusion" || name == u"windows") && !QIcon::hasThemeIcon(QStringLiteral("folder"))) {
        QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/dirclosed-16.png"), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull()) return QIcon(QPixmap::fromImage(image));
    }
    return style->standardIcon(QStyle::SP_DirIcon);
}

}  // namespace

QIcon folderPicture(const QStyle* style) {
    QPixmap pm(16, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    styleFolder(style).paint(&p, QRect(0, 0, 16, 14));
    p.end();
    return QIcon(pm);
}

Tree::Tree(QWidget* parent) : QTreeView(parent), nodes_(new models::TreeModel(this)) {
    setModel(nodes_);
    setHeaderHidden(true);
    setRootIsDecorated(true);  // lines also join the top-level nodes
    setIconSize(QSize(16, 14));
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    nodes_->setNodeIcon(folderPicture(style()));
    connect(nodes_, &models::TreeModel::revealRequested, this, &Tree::reveal);
    connect(this, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { Q_EMIT nodeClick(models::TreeModel::keyOf(index)); });
}

void Tree::reveal(const QModelIndex& index) {
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) expand(p);
    scrollTo(index);
}

void Tree::setSelectedKey(const QString& key) {
    const QModelIndex index = nodes_->indexOf(key);
    if (!index.isValid()) return;
    setCurrentIndex(index);
    selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QString Tree::selectedKey() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return models::TreeModel::keyOf(selected.isEmpty() ? currentIndex() : selected.first());
}

QString Tree::hitTest(const QPoint& viewportPos) const {
    return models::TreeModel::keyOf(indexAt(viewportPos));
}

void Tree::setDropHighlight(const QString& key) {
    nodes_->setDropHighlight(key, palette().highlight());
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
    QTreeView::mousePressEvent(event);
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
    QTreeView::mouseDoubleClickEvent(event);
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
    const QPersistentModelIndex before = currentIndex();
    QTreeView::keyPressEvent(event);
    const QModelIndex after = currentIndex();
    if (after.isValid() && before != after) Q_EMIT nodeClick(models::TreeModel::keyOf(after));
}

}  // namespace controls
