#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace session {

// The start-up password is kept as an Argon2id digest in libsodium's text form
// ("$argon2id$v=19$m=...,t=...,p=1$salt$digest"). Values that do not begin with the marker were
// written by earlier versions in the clear and are still accepted.

/// The work factor of a digest: passes over the memory, and the memory in bytes.
struct DigestCost {
    unsigned long long passes;
    std::size_t memoryBytes;
};

/// The cost of every digest the program writes: 2 passes over 128 MiB, which takes about 0.22 s
/// a check on the development machine (bench/PasswordBench.cpp); never below 2 passes over 19 MiB.
inline constexpr DigestCost kProgramDigestCost{2, std::size_t{128} << 20};
static_assert(kProgramDigestCost.passes >= 2 && kProgramDigestCost.memoryBytes >= (std::size_t{19} << 20));

/// The most a stored digest may ask for before it is taken for damage: at most 10 passes, at most
/// 4 GiB, and at most 16 times the work of kProgramDigestCost (memory times passes). One that asks
/// for more would keep the prompt busy for minutes, or want more memory than the machine has.
inline constexpr unsigned long long kMostDigestPasses = 10;
inline constexpr std::size_t kMostDigestMemory = std::size_t{4} << 30;
inline constexpr double kMostDigestWork = 16.0 * kProgramDigestCost.passes * double(kProgramDigestCost.memoryBytes);
static_assert(kProgramDigestCost.passes <= kMostDigestPasses && kProgramDigestCost.memoryBytes <= kMostDigestMemory);

/// The physical memory of this machine, in bytes.
std::size_t machineMemoryBytes();
/// Whether a stored cost (a digest row's, a key marker's) is one the program may spend: at least
/// libsodium's least, within the limits above, and no more memory than the machine has
/// (machineMemory, the physical memory by default). Checked before any derivation runs.
bool costIsWithinBounds(DigestCost cost, std::size_t machineMemory = machineMemoryBytes());

/// The cost used when none is named: kProgramDigestCost, unless a ScopedDigestCost is alive.
DigestCost currentDigestCost();

/// Replaces the current cost while it lives, so window tests do not spend a quarter second a digest.
class ScopedDigestCost {
  public:
    explicit ScopedDigestCost(DigestCost cost);
    ~ScopedDigestCost();
    ScopedDigestCost(const ScopedDigestCost&) = delete;
    ScopedDigestCost& operator=(const ScopedDigestCost&) = delete;

  private:
    DigestCost previous_;
};

/// The text every digest begins with.
inline const QString kDigestMarker = QStringLiteral("$argon2id$");

/// A fresh digest of password, with a new random salt (so the same password never gives the
/// same text twice). Throws std::runtime_error when the memory cannot be had.
QString digestPassword(const QString& password, DigestCost cost = currentDigestCost());

/// True when stored is a digest, false for the clear form of earlier versions.
bool isDigest(const QString& stored);

/// Whether a digest can be checked at all: the form "$argon2id$v=19$m=KiB,t=passes,p=1$salt$digest"
/// that the program writes, with a cost within the limits above. Any other digest opens with no
/// password (libsodium cannot check it), or would freeze the prompt: it is a damaged setting.
bool digestIsSound(const QString& stored);

/// Whether typed is the password that stored holds, in either form. Every character counts,
/// case and width included. The clear form is compared in constant time.
bool passwordMatches(const QString& stored, const QString& typed);

/// Whether a stored value should be replaced by a fresh digest of the same password: a clear
/// value, or a digest made with another cost.
bool needsFreshDigest(const QString& stored, DigestCost cost = currentDigestCost());

/// Overwrites a copy of a password before it is released. A QString is only overwritten when no
/// other QString shares its characters (overwriting would change the sharer's text too).
void wipe(QByteArray& bytes);
void wipe(QString& text);

}  // namespace session
