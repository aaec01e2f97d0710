# cmake -DOUTPUT=file -DINPUTS="a;b" -P Concatenate.cmake: OUTPUT becomes the INPUTS one after another.
file(WRITE ${OUTPUT} "")
foreach(input IN LISTS INPUTS)
    file(READ ${input} text)
    file(APPEND ${OUTPUT} "${text}")
endforeach()
