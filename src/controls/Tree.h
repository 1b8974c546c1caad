#pragma once

#include <QHash>
#include <QPoint>
#include <QTreeWidget>

namespace controls {

/// A tree of keyed nodes. Nodes are named by their keys, which are unique within the tree; the
/// empty key stands for "no node". Every node shows the folder picture.
class Tree : public QTreeWidget {
    Q_OBJECT
  public:
    explicit Tree(QWidget* parent = nullptr);

    /// Appends a node as the last child of relativeKey, or as the last top-level node when
    /// relativeKey is empty. Throws std::invalid_argument for a key that is taken or a relative
    /// that does not exist.
    void addNode(const QString& relativeKey, const QString& key, const QString& text);
    bool contains(const QString& key) const { return items_.contains(key); }
    int count() const { return static_cast<int>(items_.size()); }
    /// Removes the node with its whole subtree.
    void remove(const QString& key);
    void clearNodes();

    QString text(const QString& key) const;
    void setText(const QString& key, const QString& text);
    /// Parent, first child, next sibling, last node of the same level; empty when there is none.
    QString parentKey(const QString& key) const;
    QString childKey(const QString& key) const;
    QString nextKey(const QString& key) const;
    QString lastSiblingKey(const QString& key) const;
    int children(const QString& key) const;
    /// The keys of the top-level nodes, in order.
    QStringList topLevelKeys() const;

    void setSelectedKey(const QString& key);
    QString selectedKey() const;
    /// Expands the node's ancestors and scrolls it into view.
    void ensureVisible(const QString& key);

    /// The node at a point of the viewport, or the empty key.
    QString hitTest(const QPoint& viewportPos) const;
    QString dropHighlight() const { return dropHighlight_; }
    void setDropHighlight(const QString& key);
    /// Begins dragging: DragOver follows while the pointer moves over the tree, DragDrop at the drop.
    void drag();

    QTreeWidgetItem* itemOf(const QString& key) const { return items_.value(key); }
    static QString keyOf(const QTreeWidgetItem* item);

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
    void forgetSubtree(QTreeWidgetItem* item);
    QTreeWidgetItem* requireItem(const QString& key) const;

    QHash<QString, QTreeWidgetItem*> items_;
    QString dropHighlight_;
    QIcon image_;
};

}  // namespace controls
