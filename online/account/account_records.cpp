/*
 * Connects the records to the JSON reader and writer, which go by each record's `Fields()`; a
 * failed read comes back as an error result.
 */
#include "online/account/account_records.h"

#include "engine/text/json_reader.h"
#include "engine/text/json_writer.h"

namespace qylvane::account {

engine::Result<HttpMsg> HttpMsg::Read(const std::string& body) { return engine::ReadJson<HttpMsg>(body); }

engine::Result<UserInfo> UserInfo::Read(const std::string& json) { return engine::ReadJson<UserInfo>(json); }

std::string UserInfo::ToJson() const { return engine::WriteJson(*this); }

}  // namespace qylvane::account
