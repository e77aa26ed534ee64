# The release: its version and date come from the newest entry of
# CHANGELOG.md ("## 1.0 (2026-12-13)"), never from the build's clock, so that
# two builds of one commit carry the same dates everywhere: --version, the
# about box, the AppStream release, the Debian changelog and the file times
# in the package (SOURCE_DATE_EPOCH for CPack).
#
# Sets TYLO_RELEASE_DATE (YYYY-MM-DD), TYLO_RELEASE_EPOCH (its midnight UTC
# in seconds since 1970) and TYLO_RELEASE_ENTRIES (the entries' count), and
# defines tylo_debian_changelog(). A CHANGELOG.md whose newest entry is not
# the project's version stops the configuration: a release adds its entry.

set(TYLO_CHANGELOG ${CMAKE_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TYLO_CHANGELOG})

# Days from 1970-01-01 to a civil date (the proleptic Gregorian calendar).
function(_tylo_days_from_civil out year month day)
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR shifted "${month} + 9")
  else()
    math(EXPR shifted "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR yoe "${year} - ${era} * 400")
  math(EXPR doy "(153 * ${shifted} + 2) / 5 + ${day} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "${era} * 146097 + ${doe} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

# The entries as parallel lists: versions, dates (YYYY-MM-DD) and, per entry,
# its items joined into one text with "\n" between lines. Markdown's
# backticks are dropped; CMake's list characters are kept out of the lists.
file(READ ${TYLO_CHANGELOG} _text)
string(REPLACE ";" "<semicolon>" _text "${_text}")
string(REPLACE "[" "<bracket-open>" _text "${_text}")
string(REPLACE "]" "<bracket-close>" _text "${_text}")
string(REPLACE "\n" ";" _lines "${_text}")
set(_versions)
set(_dates)
set(_bodies)
set(_body "")
set(_number 0)
foreach(_line IN LISTS _lines)
  math(EXPR _number "${_number} + 1")
  string(REGEX REPLACE "<(semicolon|bracket-open|bracket-close)>" "." _plain "${_line}")
  string(LENGTH "${_plain}" _length)
  if(_versions AND _length GREATER 78)
    message(FATAL_ERROR "CHANGELOG.md:${_number}: longer than 78 characters "
      "(the Debian changelog indents it by two)")
  endif()
  if(_line MATCHES "^## ")
    if(NOT _line MATCHES "^## ([0-9]+(\\.[0-9]+)*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
      message(FATAL_ERROR "CHANGELOG.md:${_number}: an entry's heading reads "
        "\"## VERSION (YYYY-MM-DD)\", not \"${_line}\"")
    endif()
    if(_versions)
      list(APPEND _bodies "${_body}")
    endif()
    list(APPEND _versions ${CMAKE_MATCH_1})
    list(APPEND _dates "${CMAKE_MATCH_3}-${CMAKE_MATCH_4}-${CMAKE_MATCH_5}")
    set(_body "")
  elseif(_versions AND _line MATCHES "^- (.*)")
    string(APPEND _body "  * ${CMAKE_MATCH_1}\n")
  elseif(_versions AND _line MATCHES "^  +(.*)")
    string(APPEND _body "    ${CMAKE_MATCH_1}\n")
  elseif(_versions AND NOT _line STREQUAL "")
    message(FATAL_ERROR "CHANGELOG.md:${_number}: an entry holds items "
      "(\"- \") and their indented continuations, not \"${_line}\"")
  endif()
endforeach()
if(NOT _versions)
  message(FATAL_ERROR "CHANGELOG.md has no entry \"## VERSION (YYYY-MM-DD)\"")
endif()
list(APPEND _bodies "${_body}")
string(REPLACE "`" "" _bodies "${_bodies}")

list(GET _versions 0 _newest)
if(NOT _newest STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest entry is ${_newest}, the project's "
    "version ${PROJECT_VERSION}: add the release's entry")
endif()
list(GET _dates 0 TYLO_RELEASE_DATE)
string(REPLACE "-" ";" _ymd ${TYLO_RELEASE_DATE})
list(GET _ymd 0 _y)
list(GET _ymd 1 _m)
list(GET _ymd 2 _d)
math(EXPR _m "${_m}")  # "08" becomes 8
math(EXPR _d "${_d}")
_tylo_days_from_civil(_days ${_y} ${_m} ${_d})
math(EXPR TYLO_RELEASE_EPOCH "${_days} * 86400")
list(LENGTH _versions TYLO_RELEASE_ENTRIES)

# The Debian changelog of a native package, every entry of CHANGELOG.md:
#   tylo (1.0) unstable; urgency=medium
#     * item
#    -- Maintainer <address>  Sun, 13 Dec 2026 00:00:00 +0000
function(tylo_debian_changelog output package maintainer)
  set(weekdays Thu Fri Sat Sun Mon Tue Wed)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(text "")
  math(EXPR last "${TYLO_RELEASE_ENTRIES} - 1")
  foreach(i RANGE ${last})
    list(GET _versions ${i} version)
    list(GET _dates ${i} date)
    list(GET _bodies ${i} body)
    string(REPLACE "-" ";" ymd ${date})
    list(GET ymd 0 y)
    list(GET ymd 1 m)
    list(GET ymd 2 d)
    math(EXPR m "${m}")
    math(EXPR d "${d}")
    _tylo_days_from_civil(days ${y} ${m} ${d})
    math(EXPR weekday "${days} % 7")
    if(weekday LESS 0)
      math(EXPR weekday "${weekday} + 7")
    endif()
    list(GET weekdays ${weekday} weekday)
    math(EXPR month "${m} - 1")
    list(GET months ${month} month)
    string(LENGTH "${d}" width)
    if(width EQUAL 1)
      set(d "0${d}")
    endif()
    string(APPEND text "${package} (${version}) unstable; urgency=medium\n\n${body}\n"
      " -- ${maintainer}  ${weekday}, ${d} ${month} ${y} 00:00:00 +0000\n")
    if(i LESS last)
      string(APPEND text "\n")
    endif()
  endforeach()
  string(REPLACE "<semicolon>" ";" text "${text}")
  string(REPLACE "<bracket-open>" "[" text "${text}")
  string(REPLACE "<bracket-close>" "]" text "${text}")
  # Written only when it changes, so a new configuration rebuilds nothing.
  file(WRITE ${output}.new "${text}")
  configure_file(${output}.new ${output} COPYONLY)
endfunction()
