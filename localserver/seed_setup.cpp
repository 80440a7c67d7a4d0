// A person who joined Ada's workspace with the profile and the theme still to set, and the
// account picture their sign-in offers, which this server serves on its own address.

#include <array>
#include <cstdint>
#include <string>

#include "localserver/seed.h"
#include "localserver/server.h"
#include "localserver/store.h"

namespace vusk::local {

namespace {

std::uint32_t png_crc(std::string_view bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xFF));
}

void png_chunk(std::string& out, std::string_view type, const std::string& data) {
  put32(out, std::uint32_t(data.size()));
  std::string body(type);
  body += data;
  out += body;
  put32(out, png_crc(body));
}

// An RGB picture in two colours side by side, its pixel data in stored (uncompressed) blocks.
std::string two_tone_png(std::uint32_t width, std::uint32_t height) {
  std::string raw;
  raw.reserve(std::size_t(height) * (1 + width * 3));
  for (std::uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    for (std::uint32_t x = 0; x < width; ++x) {
      const bool left = x < width / 2;
      raw += left ? std::string("\x2f\x6f\xb5", 3) : std::string("\xf2\xc1\x4e", 3);
    }
  }
  std::string z = "\x78\x01";
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  for (std::size_t at = 0; at < raw.size(); at += 65535) {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(char(n & 0xFF));
    z.push_back(char(n >> 8));
    z.push_back(char(~n & 0xFF));
    z.push_back(char((~n >> 8) & 0xFF));
    z.append(raw, at, n);
  }
  put32(z, (b << 16) | a);
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string header;
  put32(header, width);
  put32(header, height);
  header += std::string("\x08\x02\x00\x00\x00", 5);
  png_chunk(out, "IHDR", header);
  png_chunk(out, "IDAT", z);
  png_chunk(out, "IEND", "");
  return out;
}

}  // namespace

void serve_account_pictures(Server& server) {
  server.route("GET", "/pictures/joiner=s96-c", Auth::none,
               [](const Request&) { return Response::bytes(two_tone_png(96, 72), "image/png"); });
  server.route("GET", "/pictures/joiner=s256-c", Auth::none,
               [](const Request&) { return Response::bytes(two_tone_png(512, 384), "image/png"); });
}

Uuid seed_joiner(Server& server, const Seed& s) {
  const std::string picture = server.url() + "/pictures/joiner=s96-c";
  const Uuid joiner = server.add_person("joiner@vusk.test", "");
  server.add_member(s.workspace, joiner, "member");
  server.with_store([&](Store& st) {
    Person* p = st.person(joiner);
    if (!p) return;
    p->picture_url = picture;
    json::Value setup;
    setup["workspace_id"] = s.workspace.str();
    setup["flow"] = "join";
    setup["step"] = 1;
    setup["skipped"] = json::Value::empty_array();
    setup["dismissed"] = false;
    setup["landing"] = json::Value();
    p->setups.push_back(std::move(setup));
  });
  return joiner;
}

}  // namespace vusk::local
