# vusk_pinned_clock: every test and benchmark program's wall clock starts at one pinned instant
# (VUSK_TEST_NOW, in the zone TZ; pinned_clock.cpp). Its functions stand in for the C library's, so
# they are exported for the shared libraries, as the loopback guard's are.
include_guard(GLOBAL)
add_library(vusk_pinned_clock OBJECT ${CMAKE_CURRENT_LIST_DIR}/pinned_clock.cpp)
target_link_libraries(vusk_pinned_clock PRIVATE vusk_test_options)
target_link_libraries(vusk_pinned_clock INTERFACE ${CMAKE_DL_LIBS})
target_link_options(vusk_pinned_clock INTERFACE "LINKER:--export-dynamic-symbol=clock_gettime"
  "LINKER:--export-dynamic-symbol=gettimeofday" "LINKER:--export-dynamic-symbol=time")
