# cmake -DFRAMES=<frame program> -DFFMPEG=<ffmpeg> -DOUTPUT=<mp4> -P MakeOnBoardingVideo.cmake
# Pipes the drawn frames into ffmpeg, which encodes them as H.264 in an MP4 file.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${FRAMES}
  COMMAND ${FFMPEG} -v error -y -f rawvideo -pixel_format bgra -video_size 360x640 -framerate 15 -i -
          -c:v libx264 -pix_fmt yuv420p -movflags +faststart ${OUTPUT}
  RESULT_VARIABLE results)
foreach(result IN LISTS results)
  if(NOT result EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "Making ${OUTPUT} failed: ${results}")
  endif()
endforeach()
