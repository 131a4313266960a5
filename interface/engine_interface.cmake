# Both sides of the engine interface are generated from one table into the build folder; the C
# structs and export signatures are one header that both sides include ("abi/engine_abi.h").
add_library(quvrel_engine_abi INTERFACE)
target_include_directories(quvrel_engine_abi INTERFACE ${CMAKE_CURRENT_LIST_DIR})
set(QUVREL_ENGINE_ABI_DIR ${CMAKE_CURRENT_LIST_DIR})
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QUVREL_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(QUVREL_INTERFACE_TABLE ${CMAKE_CURRENT_LIST_DIR}/engine_interface.txt)
set(QUVREL_INTERFACE_GENERATOR ${CMAKE_CURRENT_LIST_DIR}/generate_interface.py)

set(_app ${QUVREL_GENERATED_DIR}/app/bridge)
set(_engine ${QUVREL_GENERATED_DIR}/engine/api)
set(QUVREL_APP_GENERATED_SOURCES
  ${_app}/interface_hash.h ${_app}/engine_function_ids.h ${_app}/engine_records.h ${_app}/engine_records.cpp
  ${_app}/engine_calls.h ${_app}/engine_calls.cpp ${_app}/bridge_api_methods.inc)
# Sample values of every record, used only by the tests.
set(QUVREL_TEST_GENERATED_HEADERS ${_app}/engine_record_samples.h)
set(QUVREL_ENGINE_GENERATED_SOURCES
  ${_engine}/interface_hash.h ${_engine}/engine_function_ids.h ${_engine}/engine_records.h ${_engine}/engine_records.cpp
  ${_engine}/engine_functions.h ${_engine}/engine_dispatch.cpp)

add_custom_command(
  OUTPUT ${QUVREL_APP_GENERATED_SOURCES} ${QUVREL_ENGINE_GENERATED_SOURCES} ${QUVREL_TEST_GENERATED_HEADERS}
  COMMAND ${Python3_EXECUTABLE} ${QUVREL_INTERFACE_GENERATOR} ${QUVREL_INTERFACE_TABLE} ${QUVREL_GENERATED_DIR}
  DEPENDS ${QUVREL_INTERFACE_TABLE} ${QUVREL_INTERFACE_GENERATOR}
  COMMENT "Generating the engine interface from its table"
  VERBATIM)
add_custom_target(engine_interface DEPENDS ${QUVREL_APP_GENERATED_SOURCES} ${QUVREL_ENGINE_GENERATED_SOURCES}
  ${QUVREL_TEST_GENERATED_HEADERS})
