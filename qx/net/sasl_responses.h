// Responses of the SMTP login mechanisms: HMAC (RFC 2104, 64-byte blocks)
// over any Digest, the CRAM-MD5 and CRAM-SHA1 answers (RFC 2195) and the
// DIGEST-MD5 answer (RFC 2831).
//
// DIGEST-MD5 choices: the answer always names qop "auth" (a challenge whose
// qop list lacks it fails), the digest-uri is service "/" realm (so it equals
// the RFC form when the realm is the host), and every value of the answer is
// written between double quotes, nc and qop included. The client nonce comes
// from the system's cryptographic generator unless the caller gives one.
#pragma once

#include <cstdint>

#include "qx/core/string.h"
#include "qx/net/digest.h"

// HMAC of data under key, as digest bytes / lower-case hexadecimal. A key
// longer than 64 bytes is replaced by its digest first.
void hmac_raw(Digest& digest, const String& key, const String& data, String& out);
void hmac_hex(Digest& digest, const String& key, const String& data, String& out);

// The answer to a CRAM challenge (the base64 text after "334 "): base64 of
// user + " " + the hexadecimal HMAC of the decoded challenge under the
// password. False when the challenge is not base64.
bool cram_response(const String& challenge, const char* user, const String& password, String& out,
                   Digest& digest);
bool cram_md5_response(const String& challenge, const char* user, const String& password, String& out);
bool cram_sha1_response(const String& challenge, const char* user, const String& password, String& out);

// MD5 of user ":" realm ":" password; user and password, each by itself, go
// from UTF-8 to single bytes when every character is below U+0100.
void digest_md5_a1_hash(const char* user, const char* realm, const char* password, uint8_t out[16]);

// The answer to a decoded DIGEST-MD5 challenge (not yet base64). client_nonce
// null: 4 bytes of the system's cryptographic generator in base64. False
// (out empty) for a challenge that does not parse, lacks a nonce or offers
// a qop list without "auth".
bool digest_md5_response(const String& challenge, String& out, const char* user, const char* password,
                         const char* service, const char* host, const char* client_nonce);
