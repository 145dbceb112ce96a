# Embeds every JSON file under content/ into the core (vrd::content::get), so the WebAssembly
# build needs no file system. Included from the top-level CMakeLists after the vrdcore target.
file(GLOB_RECURSE VRD_CONTENT_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*.json")
add_custom_command(
  OUTPUT "${VRD_GEN_DIR}/content_data.cpp"
  COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/tools/embed_content.py"
          "${CMAKE_SOURCE_DIR}/content" "${VRD_GEN_DIR}/content_data.cpp"
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/embed_content.py" ${VRD_CONTENT_FILES}
  COMMENT "Embedding built-in content")
target_sources(vrdcore PRIVATE "${VRD_GEN_DIR}/content_data.cpp")
