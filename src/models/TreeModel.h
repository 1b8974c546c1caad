#pragma once

#include <QHash>
#include <QIcon>
#include <QStandardItemModel>

#include "models/Roles.h"

namespace models {

/// The nodes of a folder tree, widget-free, so the tree build fills them without a window. Nodes
/// are named by their keys (the model's KeyRole), which are unique within the tree; the empty key
/// stands for "no node". A node's text is its DisplayRole; every node shows the same picture.
class TreeModel : public QStandardItemModel {
    Q_OBJECT
  public:
    explicit TreeModel(QObject* parent = nullptr);

    /// The picture of the nodes added from now on (the view draws it with its style).
    void setNodeIcon(const QIcon& icon) { icon_ = icon; }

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

    /// The node's index, or an invalid index when there is no such node.
    QModelIndex indexOf(const QString& key) const;
    static QString keyOf(const QModelIndex& index) { return index.data(KeyRole).toString(); }

    /// Asks the views to open the node's ancestors and scroll it into view (revealRequested).
    void ensureVisible(const QString& key);

    /// The node drawn on brush while a dragged folder is over it; the empty key clears it.
    QString dropHighlight() const { return dropHighlight_; }
    void setDropHighlight(const QString& key, const QBrush& brush);

  Q_SIGNALS:
    void revealRequested(const QModelIndex& index);

  private:
    QStandardItem* requireItem(const QString& key) const;
    QStandardItem* parentOf(const QStandardItem* item) const;
    void forgetSubtree(const QStandardItem* item);

    QHash<QString, QStandardItem*> items_;
    QString dropHighlight_;
    QIcon icon_;
};

}  // namespace models
