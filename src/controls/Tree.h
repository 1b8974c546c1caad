#pragma once

#include <QPoint>
#include <QTreeView>

#include "models/TreeModel.h"

namespace controls {

/// The picture of every node: the style's folder, 16 x 14 pixels.
QIcon folderPicture(const QStyle* style);

/// A tree of keyed nodes, a view over a models::TreeModel that it owns. The node queries and edits of the
/// model are passed through, so the handlers that work the tree name the nodes by their keys.
class Tree : public QTreeView {
    Q_OBJECT
  public:
    explicit Tree(QWidget* parent = nullptr);

    /// The nodes the tree shows; the tree build fills them.
    models::TreeModel& nodes() { return *nodes_; }
    const models::TreeModel& nodes() const { return *nodes_; }

    void addNode(const QString& relativeKey, const QString& key, const QString& text) {
        nodes_->addNode(relativeKey, key, text);
    }
    bool contains(const QString& key) const { return nodes_->contains(key); }
    int count() const { return nodes_->count(); }
    void remove(const QString& key) { nodes_->remove(key); }
    void clearNodes() { nodes_->clearNodes(); }
    QString text(const QString& key) const { return nodes_->text(key); }
    void setText(const QString& key, const QString& text) { nodes_->setText(key, text); }
    QString parentKey(const QString& key) const { return nodes_->parentKey(key); }
    QString childKey(const QString& key) const { return nodes_->childKey(key); }
    QString nextKey(const QString& key) const { return nodes_->nextKey(key); }
    QString lastSiblingKey(const QString& key) const { return nodes_->lastSiblingKey(key); }
    int children(const QString& key) const { return nodes_->children(key); }
    QStringList topLevelKeys() const { return nodes_->topLevelKeys(); }
    QModelIndex indexOf(const QString& key) const { return nodes_->indexOf(key); }

    void setSelectedKey(const QString& key);
    QString selectedKey() const;
    /// Expands the node's ancestors and scrolls it into view.
    void ensureVisible(const QString& key) { nodes_->ensureVisible(key); }

    /// The node at a point of the viewport, or the empty key.
    QString hitTest(const QPoint& viewportPos) const;
    QString dropHighlight() const { return nodes_->dropHighlight(); }
    void setDropHighlight(const QString& key);
    /// Begins dragging: DragOver follows while the pointer moves over the tree, DragDrop at the drop.
    void drag();

  Q_SIGNALS:
    /// A click on a node, or a move to it with the keyboard.
    void nodeClick(const QString& key);
    /// button: 1 left, 2 right, 4 middle; shift: 1 shift, 2 ctrl, 4 alt; x, y in viewport pixels.
    void mouseDown(int button, int shift, int x, int y);
    void mouseMove(int button, int shift, int x, int y);
    void dblClick();
    /// A drag begins (drag() was called); DragOver and DragDrop may follow while it runs.
    void dragStarted();
    void dragOver(int x, int y, int state);
    void dragDrop(int x, int y);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void reveal(const QModelIndex& index);

    models::TreeModel* nodes_;
};

}  // namespace controls
