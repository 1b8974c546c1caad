/*
 * Stands in for the session's dialogs and returns at once from each call. The yes-or-no questions
 * and the tell methods go through note, which appends the method's name to one shared list; the
 * errors passed in are dropped. The password request only sets a flag, so it leaves no trace in
 * that list.
 */
#pragma once

#include <QStringList>

#include "session/Dialogs.h"

namespace testing_support {

/// The session's questions answered without a window: every offer is refused, and what the user
/// would have been told is kept by name, in order.
class RecordingDialogs : public session::Dialogs {
  public:
    // Questions and messages share this list: agreesToRestore followed by tellRestoreFailed gives
    // {"agreesToRestore", "tellRestoreFailed"}.
    QStringList told;
    bool askedForPassword = false;

    bool agreesToRestore() override { return note("agreesToRestore", false); }
    bool agreesToReadOnly(const store::Error&) override { return note("agreesToReadOnly", false); }
    // No password is given back from here, and the flag stays true once set.
    void askForPassword(QPointF) override { askedForPassword = true; }
    void tellAlreadyRunning() override { note("tellAlreadyRunning"); }
    void tellRestoreFailed() override { note("tellRestoreFailed"); }
    void tellKeyMarkerDamaged() override { note("tellKeyMarkerDamaged"); }
    void tellPasswordSettingInterrupted() override { note("tellPasswordSettingInterrupted"); }
    void tellPasswordRowDamaged() override { note("tellPasswordRowDamaged"); }
    void tellSettingsFileError(const store::SettingsFileError&) override { note("tellSettingsFileError"); }
    void tellNotOpened(const store::Error&) override { note("tellNotOpened"); }
    void tellStartUpFailed(const std::exception&) override { note("tellStartUpFailed"); }
    void tellSettingsNotSaved(const store::Error&) override { note("tellSettingsNotSaved"); }
    void tellBackupNotWritten() override { note("tellBackupNotWritten"); }
    session::WindowSettings windowSettings() override { return {}; }

  private:
    // The answer matters only to the two questions; the tell methods discard it.
    bool note(const char* what, bool answer = false) {
        told.append(QString::fromLatin1(what));
        return answer;
    }
};

}  // namespace testing_support
