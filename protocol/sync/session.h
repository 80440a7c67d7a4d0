#pragma once
// Sign-in and session messages: the session reply (SessionResponse) with its profile and setup
// progress, the sign-in requests, the device link and the body of a failed HTTP call (ApiError);
// and the making of the app's session records (protocol/sync/session_info.h) from the reply.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/entities.h"
#include "protocol/record.h"
#include "protocol/sync/session_info.h"
#include "protocol/time.h"
#include "protocol/uuid.h"

namespace vusk {

struct Profile {
  std::string full_name{};
  std::string time_zone{};
  std::optional<std::string> picture_url{};

  bool operator==(const Profile&) const = default;
};

// The person's progress through the setup of one workspace.
struct MemberSetup {
  Uuid workspace_id{};
  std::string flow{};  // "create" for the person who created the workspace
  std::optional<std::uint8_t> step{};
  std::vector<std::string> skipped{};
  bool dismissed = false;
  std::optional<std::string> landing{};  // "channel:<id>" or "project:<id>"

  bool operator==(const MemberSetup&) const = default;
};

// The signed-in session: the reply of every sign-in, of GET /v1/me, and the saved session record.
// An empty token brings no new token.
struct SessionResponse {
  std::string token{};
  User user{};
  std::vector<Workspace> workspaces{};
  Profile profile{};
  std::vector<MemberSetup> setups{};

  bool operator==(const SessionResponse&) const = default;
};

struct AuthConfig {
  bool apple = false;
  std::optional<std::string> google_client_id{};  // none: Google sign-in is not set up
  bool dev = false;

  bool operator==(const AuthConfig&) const = default;
};

struct EmailStartRequest {
  std::string email{};

  bool operator==(const EmailStartRequest&) const = default;
};

struct EmailStartResponse {
  std::optional<std::string> dev_code{};

  bool operator==(const EmailStartResponse&) const = default;
};

// Either a typed code (email and code) or the token of a sign-in link; the other keys stay "".
struct EmailVerifyRequest {
  std::string email{};
  std::string code{};
  std::string token{};

  static EmailVerifyRequest with_code(std::string email, std::string code) {
    return {std::move(email), std::move(code), {}};
  }
  static EmailVerifyRequest with_link(std::string token) { return {{}, {}, std::move(token)}; }

  bool operator==(const EmailVerifyRequest&) const = default;
};

struct AppleSignInRequest {
  std::string identity_token{};
  std::string full_name{};

  bool operator==(const AppleSignInRequest&) const = default;
};

struct GoogleSignInRequest {
  std::string id_token{};

  bool operator==(const GoogleSignInRequest&) const = default;
};

struct DevSignInRequest {
  std::string email{};
  std::string name{};

  bool operator==(const DevSignInRequest&) const = default;
};

// expires_at must read, though only url is handed on.
struct DeviceLink {
  std::string url{};
  DateTime expires_at{};

  bool operator==(const DeviceLink&) const = default;
};

// The body of a failed HTTP call.
struct ApiError {
  std::string error{};

  bool operator==(const ApiError&) const = default;
};

template <>
struct json::Describe<Profile> {
  using R = Profile;
  static constexpr std::string_view name = "Profile";
  static constexpr auto fields =
      FieldList{Field{"full_name", &R::full_name}, Field{"time_zone", &R::time_zone},
                Field{"picture_url", &R::picture_url}};
};

template <>
struct json::Describe<MemberSetup> {
  using R = MemberSetup;
  static constexpr std::string_view name = "MemberSetup";
  static constexpr auto fields = FieldList{Field{"workspace_id", &R::workspace_id},
                                           Field{"flow", &R::flow},
                                           Field{"step", &R::step},
                                           Field{"skipped", &R::skipped},
                                           Field{"dismissed", &R::dismissed},
                                           Field{"landing", &R::landing}};
};

template <>
struct json::Describe<SessionResponse> {
  using R = SessionResponse;
  static constexpr std::string_view name = "SessionResponse";
  static constexpr auto fields = FieldList{Field{"token", &R::token}, Field{"user", &R::user},
                                           Field{"workspaces", &R::workspaces},
                                           Field{"profile", &R::profile, Missing::Default},
                                           Field{"setups", &R::setups, Missing::Default}};
};

template <>
struct json::Describe<AuthConfig> {
  using R = AuthConfig;
  static constexpr std::string_view name = "AuthConfig";
  static constexpr auto fields =
      FieldList{Field{"apple", &R::apple}, Field{"google_client_id", &R::google_client_id},
                Field{"dev", &R::dev}};
};

template <>
struct json::Describe<EmailStartRequest> {
  using R = EmailStartRequest;
  static constexpr std::string_view name = "EmailStartRequest";
  static constexpr auto fields = FieldList{Field{"email", &R::email}};
};

template <>
struct json::Describe<EmailStartResponse> {
  using R = EmailStartResponse;
  static constexpr std::string_view name = "EmailStartResponse";
  static constexpr auto fields = FieldList{Field{"dev_code", &R::dev_code}};
};

template <>
struct json::Describe<EmailVerifyRequest> {
  using R = EmailVerifyRequest;
  static constexpr std::string_view name = "EmailVerifyRequest";
  static constexpr auto fields =
      FieldList{Field{"email", &R::email}, Field{"code", &R::code}, Field{"token", &R::token}};
};

template <>
struct json::Describe<AppleSignInRequest> {
  using R = AppleSignInRequest;
  static constexpr std::string_view name = "AppleSignInRequest";
  static constexpr auto fields =
      FieldList{Field{"identity_token", &R::identity_token}, Field{"full_name", &R::full_name}};
};

template <>
struct json::Describe<GoogleSignInRequest> {
  using R = GoogleSignInRequest;
  static constexpr std::string_view name = "GoogleSignInRequest";
  static constexpr auto fields = FieldList{Field{"id_token", &R::id_token}};
};

template <>
struct json::Describe<DevSignInRequest> {
  using R = DevSignInRequest;
  static constexpr std::string_view name = "DevSignInRequest";
  static constexpr auto fields = FieldList{Field{"email", &R::email}, Field{"name", &R::name}};
};

template <>
struct json::Describe<DeviceLink> {
  using R = DeviceLink;
  static constexpr std::string_view name = "DeviceLink";
  static constexpr auto fields =
      FieldList{Field{"url", &R::url}, Field{"expires_at", &R::expires_at}};
};

template <>
struct json::Describe<ApiError> {
  using R = ApiError;
  static constexpr std::string_view name = "ApiError";
  static constexpr auto fields = FieldList{Field{"error", &R::error}};
};

// The app's records, made from the session reply (session.cpp).
SetupRecord to_setup_record(const MemberSetup& setup);
WorkspaceInfo to_workspace_info(const Workspace& workspace);
SessionInfo to_session_info(const SessionResponse& session);

}  // namespace vusk
