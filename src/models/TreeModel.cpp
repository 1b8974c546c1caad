/*
 * Keeps a tree of standard items and, beside it, a hash from each node's key to its item, so that
 * a node is found without walking the tree. The model owns the items and the hash only points at
 * them, so addNode, remove and clearNodes must change both together. The navigation methods go
 * from key to item, step to a neighbour and return that item's key.
 */
#include "models/TreeModel.h"

#include <stdexcept>

namespace models {
namespace {

// A null item gives the empty key, which lets parentKey pass on the null parent of a top-level
// node unchecked.
QString keyOfItem(const QStandardItem* item) {
    return item ? item->data(KeyRole).toString() : QString();
}

}  // namespace

TreeModel::TreeModel(QObject* parent) : QStandardItemModel(0, 1, parent) {}

// For callers that cannot go on without the node; the lookups that may miss use items_.value and
// test for null instead.
QStandardItem* TreeModel::requireItem(const QString& key) const {
    QStandardItem* item = items_.value(key);
    if (!item) throw std::invalid_argument("no node with key " + key.toStdString());
    return item;
}

// A top-level node's parent is the model's invisible root.
QStandardItem* TreeModel::parentOf(const QStandardItem* item) const {
    QStandardItem* p = item->parent();
    return p ? p : invisibleRootItem();
}

void TreeModel::addNode(const QString& relativeKey, const QString& key, const QString& text) {
    if (key.isEmpty() || items_.contains(key)) throw std::invalid_argument("key is not unique: " + key.toStdString());
    // The parent is looked up before the item is allocated, so a throw leaves nothing behind.
    QStandardItem* parent = relativeKey.isEmpty() ? invisibleRootItem() : requireItem(relativeKey);
    auto* item = new QStandardItem(icon_, text);
    // Set before appendRow, so that whoever is told of the new row can already read its key.
    item->setData(key, KeyRole);
    item->setEditable(false);  // a double click opens the node, never an editor
    parent->appendRow(item);
    items_.insert(key, item);
}

// Takes the node and its descendants out of the hash, and drops the highlight if it lies among
// them. The items must still exist, as their keys are read from them.
void TreeModel::forgetSubtree(const QStandardItem* item) {
    const QString key = keyOfItem(item);
    items_.remove(key);
    if (dropHighlight_ == key) dropHighlight_.clear();
    for (int i = 0; i < item->rowCount(); ++i) forgetSubtree(item->child(i));
}

void TreeModel::remove(const QString& key) {
    QStandardItem* item = items_.value(key);
    if (!item) return;
    // Must come before removeRow, or the hash would keep pointers to deleted items.
    forgetSubtree(item);
    parentOf(item)->removeRow(item->row());  // deletes the item with its children
}

void TreeModel::clearNodes() {
    items_.clear();
    dropHighlight_.clear();
    clear();
    // clear() also takes the column count to zero, so the single column is set up again.
    setColumnCount(1);
}

QString TreeModel::text(const QString& key) const {
    QStandardItem* item = items_.value(key);
    return item ? item->text() : QString();
}

void TreeModel::setText(const QString& key, const QString& text) {
    requireItem(key)->setText(text);
}

QString TreeModel::parentKey(const QString& key) const {
    QStandardItem* item = items_.value(key);
    return item ? keyOfItem(item->parent()) : QString();
}

QString TreeModel::childKey(const QString& key) const {
    QStandardItem* item = items_.value(key);
    return item && item->rowCount() > 0 ? keyOfItem(item->child(0)) : QString();
}

QString TreeModel::nextKey(const QString& key) const {
    QStandardItem* item = items_.value(key);
    if (!item) return {};
    const QStandardItem* p = parentOf(item);
    const int next = item->row() + 1;
    // Of three siblings, the one in row 2 has next = 3, which is not below 3, so the answer is
    // empty.
    return next < p->rowCount() ? keyOfItem(p->child(next)) : QString();
}

// For the last node of a level this is the node's own key.
QString TreeModel::lastSiblingKey(const QString& key) const {
    QStandardItem* item = items_.value(key);
    if (!item) return {};
    const QStandardItem* p = parentOf(item);
    return keyOfItem(p->child(p->rowCount() - 1));
}

int TreeModel::children(const QString& key) const {
    QStandardItem* item = items_.value(key);
    return item ? item->rowCount() : 0;
}

QStringList TreeModel::topLevelKeys() const {
    QStringList keys;
    const QStandardItem* root = invisibleRootItem();
    for (int i = 0; i < root->rowCount(); ++i) keys.append(keyOfItem(root->child(i)));
    return keys;
}

QModelIndex TreeModel::indexOf(const QString& key) const {
    QStandardItem* item = items_.value(key);
    return item ? item->index() : QModelIndex();
}

void TreeModel::ensureVisible(const QString& key) {
    if (QStandardItem* item = items_.value(key)) Q_EMIT revealRequested(item->index());
}

// The old node's background is reset first, so at most one node is highlighted. An unknown key is
// stored as the empty key, which addNode never lets into the hash, so the second lookup finds
// nothing.
void TreeModel::setDropHighlight(const QString& key, const QBrush& brush) {
    if (QStandardItem* old = items_.value(dropHighlight_)) old->setBackground(QBrush());
    dropHighlight_ = items_.contains(key) ? key : QString();
    if (QStandardItem* now = items_.value(dropHighlight_)) now->setBackground(brush);
}

}  // namespace models
