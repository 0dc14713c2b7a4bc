# Runs one benchmark program whole, with one repetition of each benchmark,
# and fails when it ends badly or one of its benchmarks reports an error
# (a broken fixture skips its benchmarks with an error but exits with 0).
#   cmake -DPROGRAM=<path> -P RunBenchmark.cmake
set(ENV{OVRA_BENCH_SMOKE} 1)
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${PROGRAM}" --benchmark_min_time=0.001 --benchmark_format=json
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${result}\n${errors}")
endif()
string(REGEX MATCHALL "\"name\": \"[^\"]*\",[^}]*\"error_occurred\": true,[^}]*\"error_message\": \"[^\"]*\"" failed "${output}")
if(failed)
  string(REPLACE ";" "\n" failed "${failed}")
  message(FATAL_ERROR "${PROGRAM}: benchmarks reported errors\n${failed}")
endif()
string(FIND "${output}" "\"benchmarks\"" listed)
if(listed EQUAL -1)
  message(FATAL_ERROR "${PROGRAM} printed no benchmarks\n${errors}")
endif()
message(STATUS "${PROGRAM}: every benchmark ran")
