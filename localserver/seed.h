#pragma once
// The small workspace the development server starts with.

#include <vector>

#include "localserver/server.h"
#include "protocol/uuid.h"

namespace vusk::local {

struct Seed {
  Uuid workspace;
  Uuid ada, grace, alan;  // owner, admin, member
  Uuid general, random, design, direct;
  Uuid project;
  Uuid project_channel;  // linked to the project
  Uuid board;            // the board's project (localserver/seed_tasks.cpp)
  Uuid overview;         // the project page's full project (localserver/seed_projects.cpp)
};

// Three people, three channels and a direct conversation with messages, threads (one mentions
// Ada), a pinned message with reactions and an ended huddle, task statuses, labels, a project
// with tasks, a milestone, an update with a comment and a reply, and a channel of its own, and
// pages. Appended without pushing.
Seed seed_demo(Server& server);
// The board's project with tasks in every kind of status and a guest on it
// (localserver/seed_tasks.cpp); `states` are the workspace's statuses in their order.
Uuid seed_tasks(Server& server, const Seed& s, const std::vector<Uuid>& states);
// A project with an about text, weekly updates with comments, activity over three days, three
// milestones and seven members (localserver/seed_projects.cpp); after the chat's people.
Uuid seed_projects(Server& server, const Seed& s, const std::vector<Uuid>& states);
// The long "#design" conversation and the out-of-office teammate (localserver/seed_chat.cpp).
void seed_chat(Server& server, const Seed& s);

}  // namespace vusk::local
