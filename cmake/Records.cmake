# The record classes, read from include/qvcore/tables/Records.def (the one
# list of them), and the per-record sources that follow from a class's name
# alone, generated from the templates in cmake/templates/:
#   records/<Class>Fields.h    its named accessor classes
#   regist_<Class>.cpp         its descriptor builder (GBK descriptions)
#   init_<Class>.cpp           its Lua bindings
# A record adds only its header, its member table, its key (records/<Class>.cpp)
# and its row in Records.def.

set(QV_RECORDS_DEF ${PROJECT_SOURCE_DIR}/include/qvcore/tables/Records.def)
set(QV_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QV_RECORDS_DEF})

# qv_record_classes(<out-var>): the classes of Records.def, in its order.
function(qv_record_classes out)
  file(STRINGS ${QV_RECORDS_DEF} _rows REGEX "^QV_RECORD_TYPE\\(")
  set(_classes "")
  foreach(row ${_rows})
    string(REGEX REPLACE "^QV_RECORD_TYPE\\(([A-Za-z0-9_]+)\\).*" "\\1" cls "${row}")
    list(APPEND _classes ${cls})
  endforeach()
  set(${out} ${_classes} PARENT_SCOPE)
endfunction()

# qv_generate_record_sources(<kind> <out-var>): the generated file of <kind>
# (fields, regist or init) for every record class; returns their paths.
function(qv_generate_record_sources kind out)
  qv_record_classes(_classes)
  set(_files "")
  foreach(QV_RECORD ${_classes})
    if(kind STREQUAL "fields")
      set(_file ${QV_GENERATED_DIR}/records/${QV_RECORD}Fields.h)
    else()
      set(_file ${QV_GENERATED_DIR}/${kind}/${kind}_${QV_RECORD}.cpp)
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/cmake/templates/${kind}.in ${_file} @ONLY)
    list(APPEND _files ${_file})
  endforeach()
  set(${out} ${_files} PARENT_SCOPE)
endfunction()
