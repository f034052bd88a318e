#pragma once
// Passwords are kept only as Argon2id hashes of the text without leading and
// trailing blanks, in capitals, so a password compares without regard to case.

#include <QString>
#include <QVariant>

#include <optional>

namespace mod_Security
{

// The stored form of a password; nullopt when it cannot be hashed (no memory).
std::optional<QString> HashPassword(const QString &password);

// True when the typed password is the one the stored hash was made from. A
// stored value that is NULL or no hash matches nothing.
bool VerifyPassword(const QString &password, const QVariant &storedHash);

} // namespace mod_Security
