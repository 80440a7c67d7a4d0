#pragma once
// What a client's cache holds in memory for its reads, given back when the app rests.

namespace vusk {

class VuskClient;

// Gives back the pages of the cache file that reads have mapped (they count in the process's
// resident memory while mapped), in the background. A client's reads map nothing until its first
// call (the start stays small); after it they map the file again, which is faster for long reads.
void release_cache_memory(const VuskClient& client);

}  // namespace vusk
