// The app model's stored fields, in their fixed order: X(number, name, Name, Type, initial, kind,
// access, effect); app/AppModelMacros.h says what each column makes. Initial values are read in
// this order while the model is made (preferences included); no effect runs then.
// No include guard: the table is expanded where it is used.

#define VUSK_APP_MODEL_FIELDS(X)                                                                   \
  /* Client and sign-in */                                                                         \
  X(1, client, Client, ClientPtr, {}, always, pub, noEffect)                                       \
  X(2, clientURL, ClientURL, std::string, {}, observed, priv, noEffect)                            \
  X(3, route, Route, std::optional<OnboardingRoute>, {}, observed, pub, derivedInputSet)           \
  X(4, pendingJoinCode, PendingJoinCode, OptText, {}, observed, pub, derivedInputSet)              \
  X(5, authConfig, AuthConfig, std::optional<AuthConfigRecord>, {}, observed, pub, noEffect)       \
  X(6, pickNote, PickNote, OptText, {}, observed, pub, noEffect)                                   \
  /* Session and workspace */                                                                      \
  X(7, imageCache, ImageCache, ImageCacheMap, {}, plain, pub, noEffect)                            \
  X(8, session, Session, std::optional<SessionInfo>, {}, observed, pub, derivedInputSet)           \
  X(9, workspaceId, WorkspaceId, OptText, {}, observed, pub, derivedInputSet)                      \
  X(10, sidebar, Sidebar, std::optional<vusk::Sidebar>, {}, observed, pub, noEffect)               \
  X(11, reloads, Reloads, std::int64_t, 0, observed, pub, noEffect)                                \
  /* Docs */                                                                                       \
  X(13, docs, Docs, std::optional<DocsTree>, {}, observed, pub, noEffect)                          \
  X(14, openDoc, OpenDoc, std::optional<DocPage>, {}, observed, pub, noEffect)                     \
  X(15, openFolders, OpenFolders, TextSet, {}, observed, pub, noEffect)                            \
  X(16, focusTitleOf, FocusTitleOf, OptText, {}, plain, pub, noEffect)                             \
  /* Connection and navigation */                                                                  \
  X(17, liveStatus, LiveStatus, vusk::LiveStatus, vusk::LiveStatus::offline, observed, pub,        \
    noEffect)                                                                                      \
  X(18, selection, Selection, std::optional<Destination>, {}, observed, pub, selectionSet)         \
  X(19, space, Space, AppSpace, AppSpace::chat, observed, pub, noEffect)                           \
  X(20, lastIn, LastIn, LastInMap, {}, observed, priv, noEffect)                                   \
  X(21, errorMessage, ErrorMessage, OptText, {}, observed, pub, noEffect)                          \
  /* Chat panes */                                                                                 \
  X(22, mainChat, MainChat, ChatPanePtr, new ChatPane(std::nullopt, this), plain, pub, noEffect)   \
  X(23, popouts, Popouts, PaneMap, {}, plain, pub, noEffect)                                       \
  /* People and settings */                                                                        \
  X(24, members, Members, std::vector<MemberRecord>, {}, observed, pub, noEffect)                  \
  X(25, peopleFilter, PeopleFilter, app::PeopleFilter, app::PeopleFilter::everyone, observed, pub, \
    noEffect)                                                                                      \
  X(26, selectedPerson, SelectedPerson, OptText, {}, observed, pub, noEffect)                      \
  X(27, profileOpen, ProfileOpen, OptText, {}, observed, pub, noEffect)                            \
  X(28, settingsPage, SettingsPage, std::optional<app::SettingsPage>, {}, observed, pub, noEffect) \
  X(29, notifyPrefs, NotifyPrefs, std::optional<NotifyPrefsRecord>, {}, observed, pub, noEffect)   \
  X(30, timeZoneSynced, TimeZoneSynced, bool, false, plain, pub, noEffect)                         \
  /* Projects and tasks */                                                                         \
  X(31, projectInfo, ProjectInfo, std::optional<vusk::ProjectInfo>, {}, observed, pub, noEffect)   \
  X(32, projectActivity, ProjectActivity, std::vector<ActivityRecord>, {}, observed, pub,          \
    noEffect)                                                                                      \
  X(33, issueGroups, IssueGroups, std::vector<IssueGroup>, {}, observed, pub, noEffect)            \
  X(34, issueFilter, IssueFilter, vusk::IssueFilter, vusk::IssueFilter::all, observed, pub,        \
    reloadEffect)                                                                                  \
  X(35, issueLayout, IssueLayout, app::IssueLayout, readEnum<app::IssueLayout>("issues.layout"),   \
    observed, pub, storeIssueLayout)                                                               \
  X(36, projectTab, ProjectTab, app::ProjectTab, readEnum<app::ProjectTab>("project.tab"),         \
    observed, pub, storeProjectTab)                                                                \
  X(37, allProjects, AllProjects, std::vector<vusk::ProjectInfo>, {}, observed, pub, noEffect)     \
  X(38, projectsLayout, ProjectsLayout, app::ProjectsLayout,                                       \
    readEnum<app::ProjectsLayout>("projects.layout"), observed, pub, storeProjectsLayout)          \
  X(39, projectsTab, ProjectsTab, app::ProjectsTab, app::ProjectsTab::active, observed, pub,       \
    noEffect)                                                                                      \
  X(40, projectsFilter, ProjectsFilter, app::ProjectsFilter, {}, observed, pub, noEffect)          \
  X(41, projectsOrder, ProjectsOrder, app::ProjectsOrder,                                          \
    readEnum<app::ProjectsOrder>("projects.order"), observed, pub, storeProjectsOrder)             \
  X(42, issueDetail, IssueDetail, std::optional<vusk::IssueDetail>, {}, observed, pub, noEffect)   \
  X(43, taskActivity, TaskActivity, std::optional<vusk::TaskActivity>, {}, observed, pub,          \
    noEffect)                                                                                      \
  X(44, highlightedComment, HighlightedComment, OptText, {}, observed, pub, noEffect)              \
  X(45, pendingDocThread, PendingDocThread, OptText, {}, observed, pub, noEffect)                  \
  /* Inbox */                                                                                      \
  X(46, inboxBox, InboxBox, vusk::InboxBox, vusk::InboxBox::inbox, observed, pub, inboxListSet)    \
  X(47, inboxFilter, InboxFilter, std::optional<InboxKind>, {}, observed, pub, inboxListSet)       \
  X(48, inboxItems, InboxItems, std::vector<InboxItem>, {}, observed, pub, noEffect)               \
  X(49, inboxHeld, InboxHeld, HeldMap, {}, observed, pub, noEffect)                                \
  X(50, inboxCounts, InboxCounts, vusk::InboxCounts, {}, observed, pub, noEffect)                  \
  X(51, inboxSelected, InboxSelected, OptText, {}, observed, pub, inboxSelectedSet)                \
  X(52, inboxDetail, InboxDetail, std::optional<vusk::InboxDetail>, {}, observed, pub, noEffect)   \
  X(53, inboxIssue, InboxIssue, std::optional<vusk::IssueDetail>, {}, observed, pub, noEffect)     \
  X(54, snoozing, Snoozing, std::optional<InboxItem>, {}, observed, pub, noEffect)                 \
  X(55, inboxWake, InboxWake, TaskRef, {}, plain, pub, noEffect)                                   \
  /* Pickers and trash */                                                                          \
  X(56, workflowStates, WorkflowStates, std::vector<WorkflowStateRecord>, {}, observed, pub,       \
    noEffect)                                                                                      \
  X(57, labelChoices, LabelChoices, std::vector<LabelRecord>, {}, observed, pub, noEffect)         \
  X(58, projectChoices, ProjectChoices, std::vector<ProjectChoice>, {}, observed, pub, noEffect)   \
  X(59, confirmEmptyTrash, ConfirmEmptyTrash, bool, false, observed, pub, noEffect)                \
  /* Calls */                                                                                      \
  X(66, call, Call, ObjectRef, {}, always, pub, noEffect)                                          \
  X(67, liveCalls, LiveCalls, std::vector<CallInfo>, {}, observed, pub, noEffect)                  \
  X(68, callChat, CallChat, std::vector<MessageRecord>, {}, observed, pub, noEffect)               \
  X(69, callCards, CallCards, CallCardMap, {}, observed, pub, noEffect)                            \
  X(70, dismissedHuddles, DismissedHuddles, TextSet, {}, observed, pub, noEffect)                  \
  /* Modals and requests */                                                                        \
  X(71, confirmingDelete, ConfirmingDelete, std::optional<IssueRecord>, {}, observed, pub,         \
    noEffect)                                                                                      \
  X(72, modal, Modal, ObjectRef, {}, always, pub, noEffect)                                        \
  X(73, commandMenuOpen, CommandMenuOpen, bool, false, observed, pub, noEffect)                    \
  X(74, commandMenuStartsInPeople, CommandMenuStartsInPeople, bool, false, plain, pub, noEffect)   \
  X(75, shortcutsOpen, ShortcutsOpen, bool, false, observed, pub, noEffect)                        \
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
  X(83, notifier, Notifier, NotifierPtr, std::make_shared<app::Notifier>(), plain, pub, noEffect)  \
  X(84, workspaceTheme, WorkspaceTheme, ThemeValue, standardTheme(), observed, priv,               \
    derivedInputSet)                                                                               \
  X(85, bridge, Bridge, BridgePtr, {}, always, priv, noEffect)                                     \
  X(86, appearance, Appearance, app::Appearance, readEnum<app::Appearance>("appearance"),          \
    observed, pub, storeAppearance)                                                                \
  X(87, systemDark, SystemDark, bool, env_.systemDark(), observed, pub, derivedInputSet)           \
  X(88, isAdmin, IsAdmin, bool, false, observed, pub, noEffect)                                    \
  X(89, themeDraft, ThemeDraft, OptText, {}, observed, pub, derivedInputSet)                       \
  X(90, workspaceSettings, WorkspaceSettings, std::optional<WorkspaceSettingsRecord>, {},          \
    observed, pub, noEffect)                                                                       \
  X(91, membersVersion, MembersVersion, std::int64_t, 0, observed, pub, noEffect)                  \
  X(92, lastIssueProject, LastIssueProject, OptText, {}, observed, pub, noEffect)
