/*
 * Parses JSON text into a ServerConfig by its declared fields.
 */
#include "online/config/server_config.h"

#include "engine/text/json_reader.h"

namespace qylvane {

engine::Result<ServerConfig> ServerConfig::Read(std::string_view text) { return engine::ReadJson<ServerConfig>(text); }

}  // namespace qylvane
