/*
 * Clears a password field through Qt, then zeroes the leftover characters with libsodium.
 */
#include "controls/PasswordBox.h"

#include <sodium.h>

#include <QLineEdit>

namespace controls {

void wipePasswordBox(QLineEdit* box) {
    QString text = box->text();
    box->setText(QString());
    // On a shared string data() would detach first, and just a fresh copy would be zeroed.
    if (!text.isEmpty() && text.isDetached())
        sodium_memzero(text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
}

}  // namespace controls
