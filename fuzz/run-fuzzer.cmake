# Runs a libFuzzer driver for FUZZ_SECONDS seconds from the environment (60
# when unset). New inputs collect in BUILD_DIR/corpus; a crash is saved in
# BUILD_DIR, and copied into fuzz/corpus it becomes a case of the normal
# suite (ObjCorpus).
# Usage: cmake -D FUZZER=... -D BUILD_DIR=... -D SOURCE_DIR=... -P run-fuzzer.cmake
set(seconds $ENV{FUZZ_SECONDS})
if(seconds STREQUAL "")
    set(seconds 60)
endif()
file(MAKE_DIRECTORY ${BUILD_DIR}/corpus)
execute_process(
    COMMAND ${FUZZER} -max_total_time=${seconds} -timeout=10 -max_len=16384
        -dict=${SOURCE_DIR}/fuzz/obj.dict -artifact_prefix=${BUILD_DIR}/ -print_final_stats=1
        ${BUILD_DIR}/corpus ${SOURCE_DIR}/fuzz/corpus
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} ended with ${result}")
endif()
