# cmake -DINPUT=script.js -DOUTPUT=wrapped.js -DNAME=name -P ScriptAsFunction.cmake
# Writes `self.<NAME> = function () { <the script> };`: a classic script that
# defines the script's text as a function, which the page turns back into
# text (Function.prototype.toString) to start a worker from a blob.
file(READ "${INPUT}" script)
file(WRITE "${OUTPUT}.part" "self.${NAME} = function () {\n${script}\n};\n")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
