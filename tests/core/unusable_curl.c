// Stands in for libcurl.so.4 on the library path of one test: a library of that name that has
// none of curl's functions, as a broken or foreign install would be.
int vusk_unusable_curl;
