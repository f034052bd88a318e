/*
 * Hashes and checks passwords in libsodium's crypto_pwhash string form. The text is trimmed of
 * blanks and upper-cased first, so the same words typed in any case, with extra outer blanks,
 * verify alike. libsodium is initialised once, on first use, and both functions give up if that
 * fails.
 */
#include "users/password_hash.h"

#include "base/illegal_chars.h"

#include <sodium.h>

namespace mod_Security
{

namespace
{

bool sodiumReady()
{
    // The function-local static runs sodium_init only once and keeps the result; sodium_init
    // returns 1 when libsodium is already initialised, which also counts as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QByteArray normalised(const QString &password)
{
    return mod_Quarn_DB::TrimBlanks(password).toUpper().toUtf8();
}

} // namespace

std::optional<QString> HashPassword(const QString &password)
{
    if (!sodiumReady())
        return std::nullopt;
    // The hash text carries its own random salt and parameters, so hashing the same password twice
    // gives different strings, and only VerifyPassword can compare them.
    const QByteArray secret = normalised(password);
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, secret.constData(), static_cast<unsigned long long>(secret.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::nullopt;
    // The encoded hash is ASCII, so Latin-1 keeps it byte for byte.
    return QString::fromLatin1(hash);
}

bool VerifyPassword(const QString &password, const QVariant &storedHash)
{
    if (!storedHash.isValid() || storedHash.isNull() || !sodiumReady())
        return false;
    const QByteArray hash = storedHash.toString().toLatin1();
    // crypto_pwhash_str_verify reads a NUL-terminated text of at most STRBYTES.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray secret = normalised(password);
    return crypto_pwhash_str_verify(hash.constData(), secret.constData(),
                                    static_cast<unsigned long long>(secret.size())) == 0;
}

} // namespace mod_Security
