# Warnings on for all our own targets; -Werror so a warning cannot slip into main.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror)
elseif(MSVC)
  add_compile_options(/W4 /WX /utf-8)
endif()
