# file(COPY) keeps timestamps and skips files that are already current.
if(EXISTS ${SRC})
  file(COPY ${SRC}/ DESTINATION ${DST})
endif()
