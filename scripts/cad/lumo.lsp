;;; lumo.lsp - the commands of Lumo, the Hebrew text add-in, for BricsCAD.
;;;
;;; Load it with APPLOAD (put it in the Startup Suite to have the commands in every drawing).
;;; Each command creates the add-in's object "Lumo.Lumtext", calls one of its methods, which
;;; opens the add-in's editor and returns when it closes, and releases the object again:
;;;
;;;   HEBTEXT     a new Hebrew text at a picked point, in the current style     Newtext
;;;   HEBEDIT     edit a picked text, attribute, block or multiline text        Edit (USERI1 0)
;;;   HEBATT      edit one attribute, picked inside its block                   Edit (USERI1 2)
;;;   HEBHANDLE   edit the entity of a handle (Enter: the last entity's)        Edit (USERI1 1,
;;;                                                                             USERS1 the handle)
;;;   HEBMTEXT    a new multiline Hebrew text                                   Mtext
;;;   HEBREPLACE  find and replace in the texts you select                      Replace
;;;
;;; The add-in reads how to find the entity for Edit from USERI1 (and the handle from USERS1);
;;; the commands set them for the call and put back the values they had.

(vl-load-com)

;; Says at the command line why a call or the command failed; a cancel is only named.
(defun lumo:report (message)
  (if (wcmatch (strcase message) "*CANCEL*,*QUIT*,*EXIT*")
    (princ "\n*Cancel*")
    (princ (strcat "\nLumo: " message))
  )
)

;; Calls CALL, a function of one argument, with a new Lumo.Lumtext object, and releases the
;; object after. T when the call succeeded; otherwise the failure is reported and the result
;; is nil.
(defun lumo:with-object (call / object result)
  (setq object (vl-catch-all-apply 'vlax-create-object (list "Lumo.Lumtext")))
  (cond
    ((or (null object) (vl-catch-all-error-p object))
     (princ "\nLumo is not installed for you: run install.cmd in the Lumo folder.")
     nil
    )
    (T
     (setq result (vl-catch-all-apply call (list object)))
     (vlax-release-object object)
     (if (vl-catch-all-error-p result)
       (progn (lumo:report (vl-catch-all-error-message result)) nil)
       T
     )
    )
  )
)

;; The values of the system variables NAMES, as pairs for lumo:restore-variables.
(defun lumo:save-variables (names)
  (mapcar (function (lambda (name) (cons name (getvar name)))) names)
)

(defun lumo:restore-variables (saved)
  (foreach pair saved (setvar (car pair) (cdr pair)))
)

;; lumo:with-object with the system variables of SETTINGS, pairs of name and value, set for
;; the call; their values are put back after, also when the command is cancelled.
(defun lumo:run (settings call / *error* saved done)
  (setq saved (lumo:save-variables (mapcar 'car settings)))
  (defun *error* (message)
    (lumo:restore-variables saved)
    (lumo:report message)
    (princ)
  )
  (foreach pair settings (setvar (car pair) (cdr pair)))
  (setq done (lumo:with-object call))
  (lumo:restore-variables saved)
  done
)

;; The height of a new text: the current style's own height when it has one, else the one the
;; user gives, TEXTSIZE by default, as the TEXT command asks it.
(defun lumo:text-height (point style / answer)
  (cond
    ((and style (< 0.0 (cdr (assoc 40 style)))) (cdr (assoc 40 style)))
    (T
     (initget 6)
     (setq answer (getdist point (strcat "\nHeight <" (rtos (getvar "TEXTSIZE")) ">: ")))
     (if answer answer (getvar "TEXTSIZE"))
    )
  )
)

;; A new single-line text holding STRING at POINT (picked in the current UCS), in the current
;; style STYLE (its table entry) with the style's width, slant and direction, as the TEXT
;; command makes it. Its entity name, or nil when the drawing refused it.
(defun lumo:make-text (point height style string)
  (if
    (entmake
      (list
        '(0 . "TEXT")
        (cons 10 (trans point 1 0))
        (cons 40 height)
        (cons 1 string)
        (cons 7 (cdr (assoc 2 style)))
        (cons 41 (cdr (assoc 41 style)))
        (cons 51 (cdr (assoc 50 style)))
        (cons 71 (cdr (assoc 71 style)))
        (cons 50 (angle '(0.0 0.0 0.0) (getvar "UCSXDIR")))
      )
    )
    (entlast)
  )
)

;; ENTITY and the texts made after it (Next Line in the editor goes on in a copy): each one
;; left empty, as Cancel leaves the text being typed, or still holding BLANK, is erased.
(defun lumo:erase-empty-texts (entity blank / next data)
  (while entity
    (setq next (entnext entity)
          data (entget entity)
    )
    (if (and data
             (= (cdr (assoc 0 data)) "TEXT")
             (member (cdr (assoc 1 data)) (list "" blank))
        )
      (entdel entity)
    )
    (setq entity next)
  )
)

;; A handle from the user, the last entity's by default; nil when no entity has it.
(defun lumo:ask-handle (/ newest default answer)
  (setq newest (entlast)
        default (if newest (cdr (assoc 5 (entget newest))) "")
  )
  (setq answer
    (getstring
      (if (= default "")
        "\nHandle of the text to edit: "
        (strcat "\nHandle of the text to edit <" default ">: ")
      )
    )
  )
  (if (= answer "") (setq answer default))
  (cond
    ((= answer "") (princ "\nNo handle given.") nil)
    ((null (handent answer)) (princ (strcat "\nNo entity has the handle " answer ".")) nil)
    (T (strcase answer))
  )
)

;; HEBTEXT: a new text, typed in the add-in's line editor. The text is placed empty (or with a
;; blank, where the drawing takes no empty text) and its handle goes to Newtext; a text that is
;; empty when the editor closes, as after Cancel, is erased again.
(defun c:HEBTEXT (/ point style height blank entity handle)
  (setq point (getpoint "\nStart point of the Hebrew text: "))
  (if point
    (progn
      (setq style (tblsearch "STYLE" (getvar "TEXTSTYLE"))
            height (lumo:text-height point style)
            blank ""
            entity (lumo:make-text point height style blank)
      )
      (if (null entity)
        (setq blank " "
              entity (lumo:make-text point height style blank)
        )
      )
      (if entity
        (progn
          (setq handle (cdr (assoc 5 (entget entity))))
          (lumo:run nil (function (lambda (lumo) (vlax-invoke-method lumo "Newtext" handle))))
          (lumo:erase-empty-texts entity blank)
        )
        (princ "\nLumo: the drawing took no new text here.")
      )
    )
  )
  (princ)
)

;; HEBEDIT: the add-in asks for the text, attribute, block or multiline text to edit.
(defun c:HEBEDIT ()
  (lumo:run '(("USERI1" . 0)) (function (lambda (lumo) (vlax-invoke-method lumo "Edit"))))
  (princ)
)

;; HEBATT: the add-in asks for an attribute, picked inside its block.
(defun c:HEBATT ()
  (lumo:run '(("USERI1" . 2)) (function (lambda (lumo) (vlax-invoke-method lumo "Edit"))))
  (princ)
)

;; HEBHANDLE: edits the entity of a handle without a pick; Enter takes the last entity.
(defun c:HEBHANDLE (/ handle)
  (setq handle (lumo:ask-handle))
  (if handle
    (lumo:run
      (list (cons "USERI1" 1) (cons "USERS1" handle))
      (function (lambda (lumo) (vlax-invoke-method lumo "Edit")))
    )
  )
  (princ)
)

;; HEBMTEXT: the add-in asks for the corner and the line height, then opens its editor.
(defun c:HEBMTEXT ()
  (lumo:run nil (function (lambda (lumo) (vlax-invoke-method lumo "Mtext"))))
  (princ)
)

;; HEBREPLACE: the add-in asks for the texts, then opens its find-and-replace editor.
(defun c:HEBREPLACE ()
  (lumo:run nil (function (lambda (lumo) (vlax-invoke-method lumo "Replace"))))
  (princ)
)

(princ "\nLumo commands: HEBTEXT, HEBEDIT, HEBATT, HEBHANDLE, HEBMTEXT, HEBREPLACE.")
(princ)
