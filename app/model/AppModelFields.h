// The app model's stored fields, in their fixed order: X(number, name, Name, Type, initial, kind,
// access, effect); app/model/AppModelMacros.h says what each column makes. Initial values are
// read in this order while the model is made (preferences included); no effect runs then.
// No include guard: the table is expanded where it is used.

#define VUSK_APP_MODEL_FIELDS(X)                                                                   \
  /* Client and onboarding routing */                                                              \
  X(1, client, Client, ClientPtr, {}, always, pub, noEffect)                                       \
  X(2, clientURL, ClientURL, std::string, {}, observed, priv, noEffect)                            \
  X(3, route, Route, std::optional<OnboardingRoute>, {}, observed, pub, derivedInputSet)           \
  X(4, pendingJoinCode, PendingJoinCode, OptText, {}, observed, pub, derivedInputSet)              \
  /* Session and workspace */                                                                      \
  X(7, imageCache, ImageCache, ImageCacheMap, {}, plain, pub, noEffect)                            \
  X(8, session, Session, std::optional<SessionInfo>, {}, observed, pub, derivedInputSet)           \
  X(9, workspaceId, WorkspaceId, OptText, {}, observed, pub, derivedInputSet)                      \
  X(11, reloads, Reloads, std::int64_t, 0, observed, pub, noEffect)                                \
  /* Connection and navigation */                                                                  \
  X(17, liveStatus, LiveStatus, vusk::LiveStatus, vusk::LiveStatus::offline, observed, pub,        \
    noEffect)                                                                                      \
  X(18, selection, Selection, std::optional<Destination>, {}, observed, pub, selectionSet)         \
  X(19, space, Space, AppSpace, AppSpace::chat, observed, pub, noEffect)                           \
  X(20, lastIn, LastIn, LastInMap, {}, observed, priv, noEffect)                                   \
  X(21, errorMessage, ErrorMessage, OptText, {}, observed, pub, noEffect)                          \
  /* Settings */                                                                                   \
  X(28, settingsPage, SettingsPage, std::optional<app::SettingsPage>, {}, observed, pub, noEffect) \
  X(30, timeZoneSynced, TimeZoneSynced, bool, false, plain, pub, noEffect)                         \
  /* Modals and requests */                                                                        \
  X(72, modal, Modal, ObjectRef, {}, always, pub, noEffect)                                        \
  X(76, request, Request, std::optional<AppRequest>, {}, always, pub, noEffect)                    \
  /* History */                                                                                    \
  X(77, backStack, BackStack, std::vector<Destination>, {}, observed, pub, noEffect)               \
  X(78, forwardStack, ForwardStack, std::vector<Destination>, {}, observed, pub, noEffect)         \
  X(79, walkingHistory, WalkingHistory, bool, false, plain, pub, noEffect)                         \
  /* Preferences, theme and workspace settings */                                                  \
  X(80, serverURL, ServerURL, std::string, readServerURL(), observed, pub, storeServerURL)         \
  X(81, personalThemeCode, PersonalThemeCode, OptText, env_.prefs->text("theme.personalCode"),     \
    observed, pub, storePersonalThemeCode)                                                         \
  X(82, textScale, TextScale, double, readTextScale(), observed, pub, storeTextScale)              \
  /* made by the constructor, where the notifier's type is known */                                \
  X(83, notifier, Notifier, NotifierPtr, {}, plain, pub, noEffect)                                 \
  X(85, bridge, Bridge, BridgePtr, {}, always, priv, noEffect)                                     \
  X(86, appearance, Appearance, app::Appearance, readEnum<app::Appearance>("appearance"),          \
    observed, pub, storeAppearance)                                                                \
  X(87, systemDark, SystemDark, bool, env_.systemDark(), observed, pub, derivedInputSet)           \
  X(88, isAdmin, IsAdmin, bool, false, observed, pub, noEffect)                                    \
  X(89, themeDraft, ThemeDraft, OptText, {}, observed, pub, derivedInputSet)

// The fields whose types app/model/AppModel.h only names: the shared records of every feature
// (the sidebar, the members, the notification preferences) and the workspace's theme.
// AppModel.cpp holds them; their initial values take nothing from the model.
#define VUSK_APP_MODEL_RECORD_FIELDS(X)                                                          \
  X(10, sidebar, Sidebar, std::optional<vusk::Sidebar>, {}, observed, pub, noEffect)             \
  X(24, members, Members, std::vector<MemberRecord>, {}, observed, pub, noEffect)                \
  X(29, notifyPrefs, NotifyPrefs, std::optional<NotifyPrefsRecord>, {}, observed, pub, noEffect) \
  X(84, workspaceTheme, WorkspaceTheme, ThemeValue, standardTheme(), observed, priv,             \
    derivedInputSet)
