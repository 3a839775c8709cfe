// What the platform SDK's configuration check found: go on, or why the start screen must stop (the
// request failed, the configuration could not be read or has no record for this build, maintenance
// with its notice, or a version too old).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qylvane {

enum class SDKGetConfigResultType : int32_t {
  Success = 0,
  RequestFailed = 1,
  ContentParseFailed = 2,
  NoValidConfig = 3,
  UnderMaintenance = 4,
  VersionTooLow = 5,
};

struct SDKGetConfigResult {
  SDKGetConfigResultType type = SDKGetConfigResultType::Success;
  // The maintenance notice; none for the other kinds.
  std::optional<std::string> content;

  static SDKGetConfigResult Success() { return {SDKGetConfigResultType::Success, std::nullopt}; }
  static SDKGetConfigResult RequestFailed() { return {SDKGetConfigResultType::RequestFailed, std::nullopt}; }
  static SDKGetConfigResult ContentParseFailed() { return {SDKGetConfigResultType::ContentParseFailed, std::nullopt}; }
  static SDKGetConfigResult NoValidConfig() { return {SDKGetConfigResultType::NoValidConfig, std::nullopt}; }
  static SDKGetConfigResult VersionTooLow() { return {SDKGetConfigResultType::VersionTooLow, std::nullopt}; }
  static SDKGetConfigResult UnderMaintenance(std::string notice) {
    return {SDKGetConfigResultType::UnderMaintenance, std::move(notice)};
  }
};

}  // namespace qylvane
