// The optional abilities of a platform SDK, one member each. An SDK derives from those it has; the
// facade (SDKHelper) tests for each at every call and answers its fallback for the ones missing. They
// are one family, kept together so that an SDK's header lists what it can do in one include.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "online/sdk/sdk_http_response.h"
#include "online/sdk/tracking_event_type.h"

namespace engine {
class GameObject;
}

namespace qylvane {

using RequestHeaders = std::vector<std::pair<std::string, std::string>>;

class IRequestHeaderRequiredSDK {
 public:
  virtual ~IRequestHeaderRequiredSDK() = default;
  virtual RequestHeaders GetRequestHeaders(const std::string& url) = 0;
};

class IHttpRequestOkListenerSDK {
 public:
  virtual ~IHttpRequestOkListenerSDK() = default;
  virtual void OnHttpRequestOk(const SDKHttpResponse& response) = 0;
};

class IGameResourceVersionCheckableSDK {
 public:
  virtual ~IGameResourceVersionCheckableSDK() = default;
  virtual std::optional<std::string> ResourceVersion() const = 0;
};

class IQuitGameInterceptableSDK {
 public:
  virtual ~IQuitGameInterceptableSDK() = default;
  virtual void QuitGame(std::function<void()> next) = 0;
};

// The template object of the screen, or null.
class ICustomAccountSettingsSDK {
 public:
  virtual ~ICustomAccountSettingsSDK() = default;
  virtual engine::GameObject* GetExtraAccountSettings() = 0;
};

class ICustomGameStartPageSDK {
 public:
  virtual ~ICustomGameStartPageSDK() = default;
  virtual engine::GameObject* GetGameStartPage() = 0;
};

class ITrackingSDK {
 public:
  virtual ~ITrackingSDK() = default;
  virtual void TrackEvent(TrackingEventType eventType, const std::string& extraData) = 0;
};

class ISupportJumpToStoreSDK {
 public:
  virtual ~ISupportJumpToStoreSDK() = default;
  virtual void JumpToStore(std::function<void()> onFinished) = 0;
};

class ISupportStoreReviewSDK {
 public:
  virtual ~ISupportStoreReviewSDK() = default;
  virtual void ShowStoreReview() = 0;
};

class IRequiredFeaturesSDK {
 public:
  virtual ~IRequiredFeaturesSDK() = default;
  virtual bool CheckIfFeatureRequired(const std::string& feature) = 0;
};

}  // namespace qylvane
