/*
 * Swaps Qt's message handler for the lifetime of an object and puts the former one back
 * afterwards. The handler is a plain function without an object, so it reaches the collector
 * through the static pointer in current(), which allows one collector at a time.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace testing_support {

/// Collects what the program logs with qWarning while it lives, instead of printing it.
class CapturedWarnings {
  public:
    CapturedWarnings() : previous_(qInstallMessageHandler(&CapturedWarnings::handle)) { current() = this; }
    ~CapturedWarnings() {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    CapturedWarnings(const CapturedWarnings&) = delete;
    CapturedWarnings& operator=(const CapturedWarnings&) = delete;

    const QStringList& lines() const { return lines_; }
    QString all() const { return lines_.join(QLatin1Char('\n')); }

  private:
    static CapturedWarnings*& current() {
        static CapturedWarnings* c = nullptr;
        return c;
    }
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
        // Messages of other types are dropped, not handed to previous_.
        if (type == QtWarningMsg && current()) current()->lines_.append(text);
    }

    QtMessageHandler previous_;
    QStringList lines_;
};

}  // namespace testing_support
