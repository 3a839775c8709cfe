// The account service's records: the reply envelope `HttpMsg`, the account record `UserInfo` that a
// login reply carries as JSON text inside `msg`, and the request bodies, whose field names are the JSON
// keys in the order they are written.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/result.h"
#include "engine/text/json_field.h"

namespace qylvane::account {

// A login reply is read in two steps: `HttpMsg::Read` takes the body, then `UserInfo::Read` takes
// the JSON text found in `msg`.
struct HttpMsg {
  int32_t code = 0;
  std::string msg;
  // Each entry ties a JSON key to a member, here and in the records below. The key is the string,
  // not the member's name: renaming a member leaves the JSON as it is, and a member missing from
  // the list is neither read nor written.
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("code", &HttpMsg::code), engine::Field("msg", &HttpMsg::msg));
  }
  // The envelope of a reply body; fails for a body that is no JSON object.
  static engine::Result<HttpMsg> Read(const std::string& body);
};

// Has no `Read` of its own, since it is read as one field of `UserInfo`.
struct Avatar {
  std::string name;
  std::string portrait;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("name", &Avatar::name), engine::Field("portrait", &Avatar::portrait));
  }
};

// `ToJson` writes the same keys that `Read` takes, so a record can be kept as text and read back.
// That text contains the token and has to be treated as a credential.
struct UserInfo {
  std::string token;
  std::string email;
  Avatar avatar;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("token", &UserInfo::token), engine::Field("email", &UserInfo::email),
                             engine::Field("avatar", &UserInfo::avatar));
  }
  static engine::Result<UserInfo> Read(const std::string& json);
  std::string ToJson() const;
};

// Carries a token where the other two login bodies carry a password or a code.
struct InsensitiveLoginData {
  std::string email;
  std::string token;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("email", &InsensitiveLoginData::email),
                             engine::Field("token", &InsensitiveLoginData::token));
  }
};

struct CheckEmailData {
  std::string email;
  static constexpr auto Fields() { return engine::FieldList(engine::Field("email", &CheckEmailData::email)); }
};

// Differs from `LoginWithCodeData` in the second key alone.
struct LoginWithPasswordData {
  std::string email;
  std::string password;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("email", &LoginWithPasswordData::email),
                             engine::Field("password", &LoginWithPasswordData::password));
  }
};

struct LoginWithCodeData {
  std::string email;
  std::string code;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("email", &LoginWithCodeData::email),
                             engine::Field("code", &LoginWithCodeData::code));
  }
};

// The keys of `SendEmailData` with the code added.
struct SafetyCheckData {
  std::string email;
  std::string transaction;
  std::string code;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("email", &SafetyCheckData::email),
                             engine::Field("transaction", &SafetyCheckData::transaction),
                             engine::Field("code", &SafetyCheckData::code));
  }
};

// Holds one password, although the registration page has two password fields; comparing them is
// left to the code that fills this.
struct RegisterData {
  std::string email;
  std::string password;
  std::string code;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("email", &RegisterData::email),
                             engine::Field("password", &RegisterData::password),
                             engine::Field("code", &RegisterData::code));
  }
};

struct SendEmailData {
  std::string email;
  std::string transaction;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("email", &SendEmailData::email),
                             engine::Field("transaction", &SendEmailData::transaction));
  }
};

// Two codes travel together, and swapping `code` and `newEmailCode` would still give well-formed
// JSON.
struct ChangeEmailData {
  std::string code;
  std::string newEmail;
  std::string newEmailCode;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("code", &ChangeEmailData::code),
                             engine::Field("newEmail", &ChangeEmailData::newEmail),
                             engine::Field("newEmailCode", &ChangeEmailData::newEmailCode));
  }
};

// No address or token is among the keys, so the body alone does not say whose password changes.
struct ChangePasswordData {
  std::string code;
  std::string newPassword;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("code", &ChangePasswordData::code),
                             engine::Field("newPassword", &ChangePasswordData::newPassword));
  }
};

struct CancellationData {
  std::string code;
  static constexpr auto Fields() { return engine::FieldList(engine::Field("code", &CancellationData::code)); }
};

}  // namespace qylvane::account
