# The feature modules, one folder each, in build order: a module comes after those it reads.
# A new feature adds its folder here and its state to AppStates; the shell links every module
# but those that build on the shell itself.
set(VUSK_FEATURE_MODULES
  # Rich text first: the features that show or take rich text build on it.
  richtext
  signin
  sidebar
  inbox
  chat
  # The docs before the projects, the projects before the tasks: each reads the one before.
  docs
  projects
  tasks
  calendar
  calls
  people
  commands
  setup
  settings
  sharing
)
# The modules over the shell: they show its frame, so the shell does not link them.
set(VUSK_SHELL_CLIENTS sidebar)
